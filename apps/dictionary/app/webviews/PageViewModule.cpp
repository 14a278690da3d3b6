// The program's module "VelmorDictionaryWebViews.so": the only code that
// refers to the web view library, loaded with the first result page
// (window/PageViews.h).
#include <wx/log.h>
#include <wx/versioninfo.h>
#include <wx/webview.h>

#include "apps/dictionary/app/window/PageViews.h"
#include "platform/web_engine.h"

namespace {

// Writes the backend's description, or its version string if it has none, then which known
// backends are available and the numeric version.
void LogWebViewBackend() {
  const wxVersionInfo info = wxWebView::GetBackendVersionInfo();
  wxLogMessage("WebView backend: %s", info.HasDescription() ? info.GetDescription() : info.GetVersionString());
  if (wxWebView::IsBackendAvailable(wxWebViewBackendEdge)) wxLogMessage("Edge WebView2 is available");
  if (wxWebView::IsBackendAvailable(wxWebViewBackendIE)) wxLogMessage("Internet Explorer backend is available");
  if (wxWebView::IsBackendAvailable(wxWebViewBackendWebKit)) wxLogMessage("WebKit backend is available");
  wxString version = info.GetName() + " " + wxString::Format("%d.%d", info.GetMajor(), info.GetMinor());
  if (info.GetMicro() != 0 || info.GetRevision() != 0) version += wxString::Format(".%d", info.GetMicro());
  if (info.GetRevision() != 0) version += wxString::Format(".%d", info.GetRevision());
  wxLogMessage("Backend version: %s", version);
}

}  // namespace

// C linkage and default visibility let the loader find this function by its plain name. The
// callbacks are copied into the handlers, so `events` need only live for the duration of the call.
// The result is null if no view could be made; otherwise the view is a child of `parent`, which
// destroys it.
extern "C" __attribute__((visibility("default"))) wxWebView* velmor_dictionary_new_page_view(
    wxWindow* parent, const velmor::dictapp::PageViewEvents* events) {
  // Runs once, on the first call, and before any view is created here; later calls reuse the
  // result. A false result is logged, but the view is still made.
  static const bool prepared = [] {
    LogWebViewBackend();
    return velmor::platform::PrepareWebEngineForLocalPages();
  }();
  if (!prepared) wxLogMessage("The web engine's memory settings were not found; its defaults stay");
  wxWebView* view = wxWebView::New(parent, wxID_ANY);
  if (view == nullptr) return nullptr;
  // A callback that is not set gets no handler, so an event never calls an empty one.
  if (events->navigating) {
    view->Bind(wxEVT_WEBVIEW_NAVIGATING,
               [navigating = events->navigating](wxWebViewEvent& event) { navigating(event.GetURL()); });
  }
  if (events->loaded) {
    view->Bind(wxEVT_WEBVIEW_LOADED, [loaded = events->loaded](wxWebViewEvent& event) { loaded(event.GetURL()); });
  }
  if (events->failed) {
    view->Bind(wxEVT_WEBVIEW_ERROR, [failed = events->failed](wxWebViewEvent& event) {
      failed(event.GetInt(), event.GetString(), event.GetURL());
    });
  }
  return view;
}
