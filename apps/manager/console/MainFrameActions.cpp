// What the console's buttons and link do: the launchers, the shipped-fonts
// page, the legacy-fonts option and the uninstall guide. Each action is
// queued as a usage activity.
#include <wx/log.h>
#include <wx/msgdlg.h>

#include "apps/manager/console/BundledFontsViewer.h"
#include "apps/manager/console/MainFrame.h"
#include "apps/manager/console/SuiteUninstall.h"
#include "shared/dialogs/BulletPointDialog.h"
#include "shared/dialogs/FileManager.h"
#include "shared/dialogs/PlatformFacts.h"
#include "shared/support/ActivityBatcher.h"
#include "shared/support/URLHandler.h"
#include "shared/support/UserId.h"

namespace velmor::console {

namespace {

constexpr char kLaunchDetail[] = "From Kivra Console";

constexpr char kEnableLegacyText[] =
    "This option installs legacy fonts from Velmor Kivra 10.\n\nEnable this only if you have documents created with "
    "older fonts. For better appearance and future compatibility, we recommend updating your documents to use the "
    "newer font versions included with your license.\n\nWould you like to ENABLE the legacy fonts?";
constexpr char kDisableLegacyText[] =
    "Legacy fonts from Velmor Kivra 10 are currently ENABLED.\n\nThese fonts are provided for compatibility with "
    "older documents. For better appearance and future compatibility, we recommend updating your documents to use "
    "the newer font versions included with your license.\n\nWould you like to DISABLE the legacy fonts?";

wxString FolderText(const std::filesystem::path& folder) { return wxString::FromUTF8(folder.string()); }

}  // namespace

// Reads the user id anew for each activity and only adds to the queue; nothing is sent from here.
// MyApp::OnInit initialises the batcher before it builds the window, so the handlers find it
// ready.
void MainFrame::RecordActivity(const std::string& type, const std::string& detail) {
  const std::string userId = support::UserId(*m_defaults);
  support::ActivityBatcher::GetInstance()->AddActivity(
      support::ActivityLog(userId, type, detail, dialogs::GetKivraPlatform().utf8_string()));
}

// The log and the message box get the same two texts. The problem must be UTF-8: FromUTF8 gives an
// empty string for bytes it cannot decode, and the person would then see only the first sentence.
void MainFrame::ShowFontsProblem(const wxString& what, const std::string& problem) {
  wxLogError("%s %s", what, wxString::FromUTF8(problem));
  wxMessageBox(what + "\n\n" + wxString::FromUTF8(problem), "Velmor Kivra Fonts", wxOK | wxICON_ERROR, this);
}

// The activity is queued only once the launch has reported success, so it stands for a launch and
// not for a click; a failed launch goes to the debug log. The two launchers below keep the same
// order.
void MainFrame::OnTarnelReader(wxCommandEvent&) {
  if (support::URLHandler::LaunchTarnelReader())
    RecordActivity("TarnelReader_launched", kLaunchDetail);
  else
    wxLogDebug("Failed to launch Tarnel reader");
}

void MainFrame::OnWordList(wxCommandEvent&) {
  if (support::URLHandler::LaunchWordbench())
    RecordActivity("Wordbench_launched", kLaunchDetail);
  else
    wxLogDebug("Failed to launch wordlist editor");
}

void MainFrame::OnDictManager(wxCommandEvent&) {
  if (support::URLHandler::LaunchDictionaryManager())
    RecordActivity("DictionaryManager_launched", kLaunchDetail);
  else
    wxLogDebug("Failed to launch dictionary manager");
}

void MainFrame::OnBuyFonts(wxCommandEvent&) {
  const std::string userId = support::UserId(*m_defaults);
  // Queued before the modal page opens, since ShowModal returns only when the page is closed.
  RecordActivity("page_view", "bundled_fonts_page");
  BundledFontsViewer viewer(this, userId);
  viewer.ShowModal();
}

void MainFrame::OnLegacyFontsLinkClicked(wxMouseEvent&) {
  // A key that was never set reads as 0, legacy fonts off. With 0 stored, enable is true, the
  // question offers to enable them and Yes stores 1; with 1 stored, the question offers to disable
  // them and Yes stores 0.
  const bool enable = m_defaults->GetUserDefaultInt(kKeyInstallOldFonts, 0) == 0;
  const int answer = wxMessageBox(enable ? kEnableLegacyText : kDisableLegacyText, "Velmor Kivra 10 Fonts",
                                  wxYES_NO | wxICON_QUESTION, this);
  // wxMessageBox answers wxYES or wxNO, not the wxID_YES that ShowModal returns for the uninstall
  // guide below. Any answer but Yes leaves the option, the label and the fonts as they were.
  if (answer != wxYES) return;
  m_defaults->SetUserDefaultInt(kKeyInstallOldFonts, enable ? 1 : 0);
  m_legacyFontsLink->SetLabel(LegacyFontsLabel(enable));
  m_legacyFontsLink->Refresh();
  // Refresh only marks the label for repainting; Update paints it now, before the rebuild of the
  // fonts below occupies the UI thread.
  m_legacyFontsLink->Update();
  RecordActivity("legacy_fonts_toggle", enable ? "legacy_fonts_enabled" : "legacy_fonts_disabled");
  UpdateFonts(true);
}

// Calls the handler directly with a placeholder event, which the handler ignores, so this returns
// only after the guide has been closed.
void MainFrame::TriggerUninstall() {
  wxCommandEvent event(wxEVT_NULL, 0);
  OnUninstall(event);
}

void MainFrame::OnUninstall(wxCommandEvent&) {
  const SuiteFolders folders = SuiteInstallFolders();
  wxArrayString bullets;
  bullets.Add("Please ensure that you have backed up your personal wordlist.");
  bullets.Add(wxString::Format(
      "This process will open the folders \"%s\" and \"%s\" that hold the Velmor Kivra programs and input method. "
      "Remove them with your package manager, or move them to the Trash if you copied them there yourself.",
      FolderText(folders.programs), FolderText(folders.inputMethod)));
  dialogs::BulletPointDialog guide(
      this, "Uninstall Velmor Kivra",
      wxString::Format("This will delete the Velmor Kivra fonts installed for you so you can %s.",
                       "safely remove Velmor Kivra from this computer"),
      bullets, "Are you ready to uninstall?", "Are you really sure you want to Uninstall?", wxYES_NO | wxNO_DEFAULT);
  if (guide.ShowModal() == wxID_YES) {
    const FontRemoval removal = RemoveSuiteFonts();
    // An incomplete removal is reported but does not end the uninstall: both folders open either
    // way, so the person can still remove the programs.
    if (!removal.complete) ShowFontsProblem("The Velmor Kivra fonts could not all be removed.", removal.problem);
    dialogs::OpenDirectoryInFileManager(FolderText(folders.programs));
    dialogs::OpenDirectoryInFileManager(FolderText(folders.inputMethod));
  }
  // Queued after Yes and No alike, so it counts openings of the guide and not removals.
  RecordActivity("OnUninstall_called", "In Kivra Console");
  // Sends the queued activities, this one included, at once.
  CheckForFontUpdates(false);
}

}  // namespace velmor::console
