// Building the console's window: preferences published at start, the layout
// and the legacy-fonts link.
#include "apps/manager/console/MainFrame.h"

#include <wx/cursor.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/statline.h>

#include "apps/manager/console/ConsoleVersion.h"
#include "apps/manager/fonts/FontPackEvents.h"
#include "platform/app_group_container.h"
#include "shared/dialogs/ImageButtons.h"

namespace velmor::console {

namespace {

constexpr int kLogoWidth = 250;
constexpr int kIconButtonSize = 32;
constexpr int kLauncherIconSize = 64;
constexpr int kLauncherButtonWidth = 100;
constexpr char kProductName[] = "Velmor Kivra";
constexpr char kFooterNotice[] =
    "Velmor Kivra: Tamil typing, fonts and reading tools for your desktop. \u00A9 Velmor. All rights reserved.";

}  // namespace

MainFrame::MainFrame(const wxString& title, const wxPoint& position, const wxSize& size)
    : wxFrame(nullptr, wxID_ANY, title, position, size, wxDEFAULT_FRAME_STYLE) {
  // Created before anything else in the constructor, because the version and check settings are
  // written through it and AddUIElements reads the legacy-fonts setting from it.
  m_defaults = std::make_unique<support::KivraUserDefaults>(velmor::platform::kAppGroupId);
  m_defaults->SetUserDefaultString(support::kKeyKivraMainVersion, GetSuiteVersion());
  SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));
  // Room for the footer on a standard screen; a high-resolution screen
  // shows the given size.
  SetClientSize(GetContentScaleFactor() <= 1.0 ? wxSize(size.GetWidth(), size.GetHeight() + 50) : size);
  // Bound before AddUIElements arms the startup timer, so the handler is in place before the first
  // refresh can start a check that answers to this window.
  Bind(fonts::wxEVT_UPDATE_CHECK_COMPLETE, &MainFrame::OnUpdateCheckComplete, this);
  // The first refresh after start checks for add-on packs whatever the time
  // of the last check.
  m_defaults->SetUserDefaultInt(kKeyCheckFontPacksNow, 1);
  AddUIElements();
}

// The timer stops first so that no refresh can begin during the teardown. The pack manager goes
// next, while this window, its event target, still exists.
MainFrame::~MainFrame() {
  if (m_startupTimer.IsRunning()) m_startupTimer.Stop();
  LetFontPackManagerGo();
  m_defaults.reset();
}

// The link is a plain text that imitates a check box: the ticked or empty box is a character in
// the label itself. A change of state therefore needs a new label, and the state proper lives in
// the setting kKeyInstallOldFonts.
wxString MainFrame::LegacyFontsLabel(bool enabled) {
  return wxString::FromUTF8(enabled ? "\u2611" : "\u2610") + "  Install Legacy Kivra 10 Fonts";
}

void MainFrame::AddUIElements() {
  auto* frameSizer = new wxBoxSizer(wxVERTICAL);
  frameSizer->Add(AddHeader(), 0, wxEXPAND | wxALL, 5);
  frameSizer->Add(new wxStaticLine(this, wxID_ANY), 0, wxEXPAND | wxALL, 5);
  // Only the content has proportion 1, so it takes the spare height while header, lines and footer
  // keep their own.
  frameSizer->Add(AddContent(), 1, wxEXPAND | wxALL, 5);
  frameSizer->Add(new wxStaticLine(this, wxID_ANY), 0, wxEXPAND | wxALL, 5);
  frameSizer->Add(AddFooter(), 0, wxEXPAND | wxALL, 10);
  SetSizer(frameSizer);
  Layout();

  // SetOwner comes before Bind because it gives the timer its id, and the handler is bound to that
  // id alone.
  m_startupTimer.SetOwner(this);
  Bind(wxEVT_TIMER, &MainFrame::OnStartupTimer, this, m_startupTimer.GetId());
  // Fires a single time, and from the event loop: the refresh it starts can open message boxes and
  // dialogs, which do not belong inside the constructor.
  m_startupTimer.StartOnce(kStartupDelayMs);
}

// Like AddContent and AddFooter, returns a finished panel that is already a child of the window;
// the caller only has to place it in the frame's sizer.
wxPanel* MainFrame::AddHeader() {
  m_headerPanel = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxBORDER_NONE);
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  auto* logo = new wxStaticBitmap(m_headerPanel, wxID_ANY, dialogs::LoadImageBitmap("KivraLogo.png", kLogoWidth));
  sizer->Add(logo, 0, wxALIGN_CENTER_HORIZONTAL | wxTOP, 10);
  m_versionText =
      new wxStaticText(m_headerPanel, wxID_ANY, wxString::Format("%s version %s", kProductName, GetSuiteVersion()));
  sizer->Add(m_versionText, 0, wxALIGN_CENTER_HORIZONTAL | wxTOP | wxBOTTOM, 10);
  m_headerPanel->SetSizer(sizer);
  return m_headerPanel;
}

// Splits the middle of the window into options on the left and actions on the right. Both have
// proportion 1 and so share the free width equally.
wxPanel* MainFrame::AddContent() {
  m_contentPanel = new wxPanel(this, wxID_ANY);
  auto* sizer = new wxBoxSizer(wxHORIZONTAL);

  m_optionsPanel = new wxPanel(m_contentPanel, wxID_ANY);
  auto* options = new wxBoxSizer(wxVERTICAL);
  // A setting never stored reads as 0 and shows the empty box; any other number shows the tick.
  // UpdateFonts applies the same test when it sets installOldFonts.
  const bool legacy = m_defaults->GetUserDefaultInt(kKeyInstallOldFonts, 0) != 0;
  m_legacyFontsLink = new wxStaticText(m_optionsPanel, wxID_ANY, LegacyFontsLabel(legacy));
  m_legacyFontsLink->SetForegroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT));
  m_legacyFontsLink->SetCursor(wxCursor(wxCURSOR_HAND));
  // A press that follows another quickly arrives as a double click.
  m_legacyFontsLink->Bind(wxEVT_LEFT_DOWN, &MainFrame::OnLegacyFontsLinkClicked, this);
  m_legacyFontsLink->Bind(wxEVT_LEFT_DCLICK, &MainFrame::OnLegacyFontsLinkClicked, this);
  m_legacyFontsLink->Bind(wxEVT_ENTER_WINDOW, &MainFrame::OnLegacyFontsLinkEnter, this);
  m_legacyFontsLink->Bind(wxEVT_LEAVE_WINDOW, &MainFrame::OnLegacyFontsLinkLeave, this);
  options->Add(m_legacyFontsLink, 0, wxLEFT, 30);
  options->AddSpacer(5);
  m_optionsPanel->SetSizer(options);
  sizer->Add(m_optionsPanel, 1, wxEXPAND | wxALL, 5);

  sizer->Add(new wxStaticLine(m_contentPanel, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLI_VERTICAL), 0,
             wxEXPAND | wxALL, 5);

  m_actionsPanel = new wxPanel(m_contentPanel, wxID_ANY);
  auto* actions = new wxBoxSizer(wxVERTICAL);
  auto* buttons = new wxBoxSizer(wxVERTICAL);
  auto* fontsRow = new wxBoxSizer(wxHORIZONTAL);
  m_fontsButton = dialogs::CreateIconButton(m_actionsPanel, "Kivra Fonts", "ThDarkButtonFonts", kIconButtonSize);
  m_fontsButton->Bind(wxEVT_BUTTON, &MainFrame::OnBuyFonts, this);
  fontsRow->Add(m_fontsButton, 1, wxEXPAND | wxLEFT, 5);
  buttons->Add(fontsRow, 0, wxEXPAND | wxBOTTOM, 10);
  auto* uninstallRow = new wxBoxSizer(wxHORIZONTAL);
  m_uninstallButton = dialogs::CreateIconButton(m_actionsPanel, "Uninstall", "ThDarkButtonUninstall", kIconButtonSize);
  m_uninstallButton->Bind(wxEVT_BUTTON, &MainFrame::OnUninstall, this);
  uninstallRow->Add(m_uninstallButton, 1, wxEXPAND | wxLEFT, 5);
  buttons->Add(uninstallRow, 0, wxEXPAND, 0);
  actions->Add(buttons, 0, wxEXPAND | wxALL, 10);
  actions->Add(new wxStaticLine(m_actionsPanel, wxID_ANY), 0, wxEXPAND | wxLEFT | wxRIGHT, 10);

  // One row of the launcher table. `button` is the address of a MainFrame member, so the loop
  // below can fill in that member, and `handler` is the method that a press calls.
  struct Launcher {
    const char* label;
    const char* image;
    wxButton** button;
    void (MainFrame::*handler)(wxCommandEvent&);
  };
  // The rows appear from left to right in this order. Another launcher needs its own button member
  // and handler besides its row.
  const Launcher launchers[] = {
      {"Tarnel Reader", "AppIconTarnelReader.png", &m_readerButton, &MainFrame::OnTarnelReader},
      {"Word List", "AppIconWordbench.png", &m_wordListButton, &MainFrame::OnWordList},
      {"Dictionary", "AppIconDictManager.png", &m_dictionaryButton, &MainFrame::OnDictManager},
  };
  auto* launcherRow = new wxBoxSizer(wxHORIZONTAL);
  for (const Launcher& launcher : launchers) {
    // The button comes back through the member that the row points to, while the returned sizer is
    // what goes into the layout. The Bind that follows uses that member, so it has to come after
    // this call.
    wxBoxSizer* item = dialogs::CreateToolButton(m_actionsPanel, launcher.label, launcher.image, kLauncherIconSize,
                                                 kLauncherButtonWidth, *launcher.button);
    (*launcher.button)->Bind(wxEVT_BUTTON, launcher.handler, this);
    launcherRow->Add(item, 1, wxALL, 5);
  }
  actions->Add(launcherRow, 0, wxEXPAND | wxALL, 10);
  m_actionsPanel->SetSizer(actions);
  sizer->Add(m_actionsPanel, 1, wxEXPAND | wxALL, 5);

  m_contentPanel->SetSizer(sizer);
  return m_contentPanel;
}

wxPanel* MainFrame::AddFooter() {
  m_footerPanel = new wxPanel(this, wxID_ANY);
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(new wxStaticText(m_footerPanel, wxID_ANY, wxString::FromUTF8(kFooterNotice)), 0,
             wxALIGN_CENTER_HORIZONTAL | wxALL, 10);
  m_footerPanel->SetSizer(sizer);
  return m_footerPanel;
}

// Underlines the text under the pointer, as for a link, but only while it can be pressed.
void MainFrame::OnLegacyFontsLinkEnter(wxMouseEvent& event) {
  if (m_legacyFontsLink->IsEnabled()) {
    // GetFont gives a copy, so the change shows only once SetFont puts it back.
    wxFont font = m_legacyFontsLink->GetFont();
    font.SetUnderlined(true);
    m_legacyFontsLink->SetFont(font);
  }
  // Skip passes the event on, so the control's own handling of the pointer still takes place.
  event.Skip();
}

// Takes the underline away without asking whether the link is enabled: one that was disabled while
// the pointer was over it would otherwise stay underlined.
void MainFrame::OnLegacyFontsLinkLeave(wxMouseEvent& event) {
  wxFont font = m_legacyFontsLink->GetFont();
  font.SetUnderlined(false);
  m_legacyFontsLink->SetFont(font);
  event.Skip();
}

}  // namespace velmor::console
