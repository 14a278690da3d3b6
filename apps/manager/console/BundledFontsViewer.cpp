/*
 * Runs a dialog around a web view, from building the controls to reporting what the page load did.
 * The constructor does the whole set-up and starts the load; what follows arrives as web view
 * events, which are logged, shown in the title or turned into an error box. The steps share
 * m_webView, which stays null when the view could not be created, so each step after
 * CreateControls tests it first.
 */
#include "apps/manager/console/BundledFontsViewer.h"

#include <wx/button.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/stattext.h>

#include "apps/manager/console/BundledFontsAddress.h"
#include "apps/manager/fonts/AddOnFontPackManager.h"
#include "shared/dialogs/PlatformFacts.h"

namespace velmor::console {

namespace {

constexpr char kTitle[] = "Bundled Fonts Viewer";

}  // namespace

BundledFontsViewer::BundledFontsViewer(wxWindow* parent, const std::string& userId)
    : wxDialog(parent, wxID_ANY, kTitle, wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_userId(userId) {
  SetSize(1024, 768);
  Centre(wxBOTH);
  // The order matters: the three later steps need the web view made here, and the handlers are
  // bound before the load starts so that its first events are not missed.
  CreateControls();
  BindEvents();
  CreateBrowserImplementation();
  LoadBundledFontsPage();
}

// This body runs before the base class destroys the child windows, so the implementation, which
// only borrows the web view, is cleaned up while the view still exists.
BundledFontsViewer::~BundledFontsViewer() {
  if (m_browserImplementation) {
    m_browserImplementation->Cleanup();
    m_browserImplementation.reset();
  }
}

void BundledFontsViewer::CreateControls() {
  m_mainSizer = new wxBoxSizer(wxVERTICAL);
  auto* header = new wxStaticText(this, wxID_ANY, "Bundled Fonts in Velmor Kivra");
  wxFont bold = header->GetFont();
  bold.SetWeight(wxFONTWEIGHT_BOLD);
  header->SetFont(bold);
  m_mainSizer->Add(header, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 10);

  m_webView = wxWebView::New(this, wxID_ANY, wxWebViewDefaultURLStr, wxDefaultPosition, wxDefaultSize,
                             wxWebViewBackendDefault, 0);
  if (!m_webView) {
    wxLogError("Could not create WebView control");
    return;
  }
  // Proportion 1 gives the view all the height that the header and the button row leave, also when
  // the dialog is resized.
  m_mainSizer->Add(m_webView, 1, wxEXPAND | wxALL, 5);
  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  // The stretch spacer takes the free width and so pushes the button to the right edge.
  buttons->AddStretchSpacer(1);
  auto* close = new wxButton(this, wxID_CLOSE, "Close");
  buttons->Add(close, 0, wxALIGN_CENTER_VERTICAL | wxALL, 20);
  m_mainSizer->Add(buttons, 0, wxEXPAND, 0);
  SetSizer(m_mainSizer);
  // EndModal requires that the dialog was opened with ShowModal, which then returns wxID_CLOSE.
  close->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EndModal(wxID_CLOSE); });
}

void BundledFontsViewer::BindEvents() {
  if (!m_webView) return;
  m_webView->Bind(wxEVT_WEBVIEW_NAVIGATING, &BundledFontsViewer::OnNavigating, this);
  m_webView->Bind(wxEVT_WEBVIEW_NAVIGATED, &BundledFontsViewer::OnNavigated, this);
  m_webView->Bind(wxEVT_WEBVIEW_LOADED, &BundledFontsViewer::OnLoaded, this);
  m_webView->Bind(wxEVT_WEBVIEW_ERROR, &BundledFontsViewer::OnWebViewError, this);
  m_webView->Bind(wxEVT_WEBVIEW_TITLE_CHANGED, &BundledFontsViewer::OnTitleChanged, this);
}

void BundledFontsViewer::CreateBrowserImplementation() {
  if (!m_webView) {
    wxLogError("WebView not created, cannot initialize browser implementation");
    return;
  }
  m_browserImplementation = std::make_unique<WebKitBrowserImplementation>(m_webView);
  wxLogDebug("Using WebKitGTK backend for BundledFontsViewer");
  if (!m_browserImplementation->Initialize())
    wxLogError("Failed to initialize browser implementation for BundledFontsViewer");
}

wxString BundledFontsViewer::GetBundledFontsURL() const {
  const std::string service(fonts::AddOnFontPackManager::API_URL().utf8_str());
  const wxString url =
      wxString::FromUTF8(BundledFontsPageUrl(service, m_userId, dialogs::GetKivraPlatform().utf8_string()));
  if (m_userId.empty())
    wxLogWarning("No user ID provided for activity logging");
  else
    wxLogDebug("Loading bundled fonts URL: %s", url);
  return url;
}

void BundledFontsViewer::LoadBundledFontsPage() {
  if (!m_webView) {
    wxLogError("WebView not created, cannot load bundled fonts page");
    return;
  }
  const wxString url = GetBundledFontsURL();
  wxLogDebug("Loading bundled fonts page: %s", url);
  // LoadURL does not wait for the page; success or failure comes later through the handlers from
  // BindEvents.
  m_webView->LoadURL(url);
}

void BundledFontsViewer::OnNavigating(wxWebViewEvent& event) { wxLogDebug("Navigating to: %s", event.GetURL()); }

void BundledFontsViewer::OnNavigated(wxWebViewEvent& event) { wxLogDebug("Navigated to: %s", event.GetURL()); }

void BundledFontsViewer::OnLoaded(wxWebViewEvent& event) { wxLogDebug("Loaded: %s", event.GetURL()); }

void BundledFontsViewer::OnTitleChanged(wxWebViewEvent& event) {
  // Built from kTitle each time, not from the current title, so that successive pages do not pile
  // up: a page titled "List" gives "Bundled Fonts Viewer - List".
  SetTitle(wxString(kTitle) + " - " + event.GetString());
}

void BundledFontsViewer::OnWebViewError(wxWebViewEvent& event) {
  // The text is put together now and captured by value, because the event no longer exists when
  // the delayed call runs.
  const wxString message =
      wxString::Format("Failed to load bundled fonts page: %s\nURL: %s", event.GetString(), event.GetURL());
  // Shown from the event loop, not from inside the web view's own signal.
  CallAfter([this, message] { ShowLoadError(message); });
}

void BundledFontsViewer::ShowLoadError(const wxString& message) {
  // The box blocks until it is dismissed, so the log entry follows only then.
  wxMessageBox(message, "Error Loading Page", wxOK | wxICON_ERROR, this);
  wxLogError("WebView error: %s", message);
}

}  // namespace velmor::console
