// The fonts refresh and the add-on pack check: the suite's fonts written and
// registered from the shipped and downloaded packs (again after a system
// update or when asked), then the check, limited to one in 60 minutes unless
// asked for; its answer deletes obsolete packs, offers new ones and rebuilds
// the fonts when the set of packs changed.
#include <wx/arrstr.h>
#include <wx/msgdlg.h>

#include <exception>

#include "apps/manager/console/ConsoleVersion.h"
#include "apps/manager/console/FontCheckSchedule.h"
#include "apps/manager/console/MainFrame.h"
#include "apps/manager/console/ManagerLog.h"
#include "apps/manager/console/ObsoletePacks.h"
#include "apps/manager/console/PackOffer.h"
#include "apps/manager/fonts/FontInstaller.h"
#include "apps/manager/fonts/FontPackProgressDialog.h"
#include "shared/app/CleanEnd.h"
#include "shared/dialogs/BulletPointDialog.h"
#include "shared/dialogs/FontPackPaths.h"
#include "shared/log/Join.h"
#include "shared/support/Clock.h"
#include "shared/support/UserId.h"

namespace velmor::console {

namespace {

// One line a pack: its name and the system's reason.
std::string FailuresText(const std::vector<fonts::FontInstaller::Failure>& failures) {
  std::string text;
  for (const auto& failure : failures) text += (text.empty() ? "" : "\n") + failure.pack + ": " + failure.problem;
  return text;
}

}  // namespace

void MainFrame::OnStartupTimer(wxTimerEvent&) {
  const int reinstall = m_defaults->GetUserDefaultInt(kKeyReinstallFonts, 0);
  // The request stays until the reinstall has finished: a console that ends
  // half-way reinstalls again at its next start.
  const bool installed = UpdateFonts(reinstall == 1);
  if (reinstall == 1 && installed) m_defaults->SetUserDefaultInt(kKeyReinstallFonts, 0);
}

bool MainFrame::UpdateFonts(bool reinstall) {
  // The program is ending (a signal, with a box open that asked for this):
  // a reinstall is left to the next start, asked for as the person would.
  if (app::EndingCleanly()) {
    if (reinstall) m_defaults->SetUserDefaultInt(kKeyReinstallFonts, 1);
    return false;
  }
  fonts::FontInstaller installer;
  installer.installOldFonts = m_defaults->GetUserDefaultInt(kKeyInstallOldFonts, 0) != 0;

  const std::string lastOsVersion = m_defaults->GetUserDefaultString(kKeyLastOsVersion, "");
  if (!lastOsVersion.empty() && lastOsVersion != GetOsVersionString()) {
    wxMessageBox("Your system may have been recently updated. Velmor Kivra will be reconfigured accordingly",
                 "OS Change Detected", wxOK | wxICON_INFORMATION, nullptr);
    // Ended while the box was open: the system's version stays as it was,
    // so the next start reconfigures.
    if (app::EndingCleanly()) return false;
    reinstall = true;
  }

  bool installed = false;
  bool stopped = false;
  try {
    if (reinstall) installer.UninstallFonts();
    if (installer.IsPrivateFontDirectoryEmpty()) {
      for (const std::string& path : dialogs::GetFontPackNames()) installer.AddFontPack(path, true, false);
      for (const std::string& path : dialogs::GetDownloadedFontPackNames()) installer.AddFontPack(path, true, true);
    }
    installer.InstallFonts();
    m_defaults->SetUserDefaultString(kKeyLastOsVersion, GetOsVersionString());
    installed = installer.failures.empty();
  } catch (const std::exception& e) {
    // The system version stays as it was, so the next refresh tries again.
    log::Error(kManagerLog, log::Join("Error: ", e.what()));
    ShowFontsProblem("The Velmor Kivra fonts could not be installed.", e.what());
    stopped = true;
  }
  // Not marked installed: the next refresh (at the latest the next start)
  // writes every font again.
  if (!stopped && !installer.failures.empty())
    ShowFontsProblem(
        "Some Velmor Kivra fonts could not be installed. They will be installed again the next time "
        "Velmor Kivra Manager starts.",
        FailuresText(installer.failures));

  const int checkNow = m_defaults->GetUserDefaultInt(kKeyCheckFontPacksNow, 0);
  m_defaults->SetUserDefaultInt(kKeyCheckFontPacksNow, 0);
  CheckForFontUpdates(checkNow == 0);
  return installed;
}

void MainFrame::UpdateFontsOrRestart() { UpdateFonts(true); }

void MainFrame::CheckForFontUpdates(bool throttle) {
  if (throttle) {
    const std::time_t now = velmor::support::CurrentTime();
    if (!IsFontCheckDue(m_defaults->GetUserDefaultString(kKeyLastFontCheck, ""), now)) return;
    m_defaults->SetUserDefaultString(kKeyLastFontCheck, FormatCheckTime(now));
  }
  LetFontPackManagerGo();
  const std::string userId = support::UserId(*m_defaults);
  m_fontPackManager = std::make_unique<fonts::AddOnFontPackManager>(
      wxString::FromUTF8(userId), fonts::AddOnFontPackManager::API_URL(), GetSuiteVersion(),
      fonts::AddOnFontPackManager::GetPlatformString(), this);
  // Returns at once; the answer comes back as an event while the window
  // goes on.
  m_fontPackManager->CheckForUpdatesAsync();
}

void MainFrame::LetFontPackManagerGo() {
  if (!m_fontPackManager) return;
  // A check or downloads still under way (after a cancel) stop instead of
  // holding the window until the service answers, and report to no one.
  // Stopped first: from then on its threads post nothing, not even to this
  // window before the target is taken away.
  m_fontPackManager->StopDownloads();
  m_fontPackManager->SetEventTarget(nullptr);
  m_fontPackManager.reset();
}

void MainFrame::OnUpdateCheckComplete(wxCommandEvent& event) {
  const std::unique_ptr<fonts::UpdateResponse> response(static_cast<fonts::UpdateResponse*>(event.GetClientData()));
  event.SetClientData(nullptr);
  // The answer of a manager already let go (a later check replaced it) is
  // left to that later check.
  if (!m_fontPackManager || event.GetEventObject() != m_fontPackManager.get()) return;
  // Only a whole answer may decide what to delete: an answer whose reading
  // stopped part-way carries an error text.
  if (!response || !response->success || !response->error.empty()) return;

  const std::vector<wxString> removed = CleanupObsoletePacks(response->packs);
  if (response->has_updates) {
    std::vector<fonts::AddOnFontPackInfo> newPacks;
    for (const auto& pack : response->packs)
      if (!m_fontPackManager->IsPackAlreadyDownloaded(pack.pack_id)) newPacks.push_back(pack);
    if (!newPacks.empty()) {
      bool accepted = false;
      OfferNewPacks(newPacks, &accepted);
      if (accepted) return;
    }
  }
  if (!removed.empty()) UpdateFonts(true);
}

void MainFrame::OfferNewPacks(const std::vector<fonts::AddOnFontPackInfo>& newPacks, bool* accepted) {
  const PackOffer offer = MakePackOffer(newPacks);
  wxArrayString bullets;
  for (const wxString& bullet : offer.bullets) bullets.Add(bullet);
  {
    dialogs::BulletPointDialog dialog(this, offer.title, offer.message, bullets, offer.closingLine, "",
                                      wxYES_NO | wxNO_DEFAULT);
    *accepted = dialog.ShowModal() == wxID_YES;
  }
  if (!*accepted) return;

  int result = wxID_CANCEL;
  int succeeded = 0;
  {
    // Gone before the manager: it hands the manager's event target back.
    fonts::FontPackProgressDialog progress(this, newPacks, m_fontPackManager.get());
    result = progress.ShowModal();
    succeeded = progress.m_successCount;
  }
  // Cancelled: the downloads still under way stop.
  if (result != wxID_OK) LetFontPackManagerGo();
  // The packs that arrived are installed, also when the rest was cancelled.
  if (succeeded > 0) UpdateFontsOrRestart();
}

std::vector<wxString> MainFrame::CleanupObsoletePacks(const std::vector<fonts::AddOnFontPackInfo>& packs) {
  if (!m_fontPackManager) return {};
  return RemoveObsoletePacks(*m_fontPackManager, packs);
}

bool MainFrame::IsCurrentVersionNewerOrEqual(const wxString& version) const {
  return IsVersionNewerOrEqual(GetSuiteVersion(), version.utf8_string());
}

}  // namespace velmor::console
