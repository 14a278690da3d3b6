// The console's one window: the suite's logo and version, the legacy-fonts
// option, the shipped-fonts page, the uninstall guide and the launchers of
// the reader, the word-list editor and the dictionary. Half a second after it
// is built it refreshes the suite's fonts, which ends with the add-on pack
// check; the check's answer may delete obsolete packs, offer new ones and
// rebuild the fonts (FontsRefresh.cpp).
//
// Every user action is queued as a usage activity, sent with the next check.
// Everything runs on the UI thread except the check's request and the
// downloads, which run on the add-on pack manager's threads and answer with
// queued events: the window never waits on the network.
#pragma once

#include <wx/button.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/stattext.h>
#include <wx/timer.h>

#include <memory>
#include <string>
#include <vector>

#include "apps/manager/fonts/AddOnFontPackManager.h"
#include "shared/support/KivraUserDefaults.h"

namespace velmor::console {

// The console's own app-group keys.
inline constexpr char kKeyInstallOldFonts[] = "kKeyInstallOldFonts";
inline constexpr char kKeyLastOsVersion[] = "kKeyLastOsVersion";
inline constexpr char kKeyLastFontCheck[] = "kKeyLastFontCheck";
inline constexpr char kKeyCheckFontPacksNow[] = "kKeyCheckFontPacksNow";
inline constexpr char kKeyReinstallFonts[] = "kKeyReinstallFonts";

class MainFrame : public wxFrame {
 public:
  static constexpr int kStartupDelayMs = 500;

  MainFrame(const wxString& title, const wxPoint& position, const wxSize& size);
  ~MainFrame() override;

  // Opens the uninstall guide (the "--uninstall-ui" command).
  void TriggerUninstall();

  // The handlers, public so that the window can be driven as a user would.
  void OnStartupTimer(wxTimerEvent& event);
  void OnLegacyFontsLinkClicked(wxMouseEvent& event);
  void OnBuyFonts(wxCommandEvent& event);
  void OnUninstall(wxCommandEvent& event);
  void OnTarnelReader(wxCommandEvent& event);
  void OnWordList(wxCommandEvent& event);
  void OnDictManager(wxCommandEvent& event);

  // Fonts refresh and add-on packs (FontsRefresh.cpp). UpdateFonts answers
  // whether every font is installed; a pack that could not be installed is
  // told to the person and tried again by the next refresh.
  bool UpdateFonts(bool reinstall);
  void UpdateFontsOrRestart();
  void CheckForFontUpdates(bool throttle);
  void OnUpdateCheckComplete(wxCommandEvent& event);
  std::vector<wxString> CleanupObsoletePacks(const std::vector<fonts::AddOnFontPackInfo>& packs);
  bool IsCurrentVersionNewerOrEqual(const wxString& version) const;

  // The legacy-fonts link's label for the option's state.
  static wxString LegacyFontsLabel(bool enabled);

  fonts::AddOnFontPackManager* GetFontPackManager() const { return m_fontPackManager.get(); }

  wxStaticText* m_versionText = nullptr;
  wxStaticText* m_legacyFontsLink = nullptr;
  wxButton* m_fontsButton = nullptr;
  wxButton* m_uninstallButton = nullptr;
  wxButton* m_readerButton = nullptr;
  wxButton* m_wordListButton = nullptr;
  wxButton* m_dictionaryButton = nullptr;

 private:
  void AddUIElements();
  wxPanel* AddHeader();
  wxPanel* AddContent();
  wxPanel* AddFooter();
  void OnLegacyFontsLinkEnter(wxMouseEvent& event);
  void OnLegacyFontsLinkLeave(wxMouseEvent& event);
  void RecordActivity(const std::string& type, const std::string& detail);
  void ShowFontsProblem(const wxString& what, const std::string& problem);
  void OfferNewPacks(const std::vector<fonts::AddOnFontPackInfo>& newPacks, bool* accepted);
  void LetFontPackManagerGo();

  std::unique_ptr<support::KivraUserDefaults> m_defaults;
  wxTimer m_startupTimer;
  std::unique_ptr<fonts::AddOnFontPackManager> m_fontPackManager;
  wxPanel* m_headerPanel = nullptr;
  wxPanel* m_contentPanel = nullptr;
  wxPanel* m_optionsPanel = nullptr;
  wxPanel* m_actionsPanel = nullptr;
  wxPanel* m_footerPanel = nullptr;
};

}  // namespace velmor::console
