// Construction of the main window, the store it opens, Exit, About and the
// rule that the window closes only when no import job runs.
#include "apps/wordbench/KivraPDictFrame.h"

#include <wx/display.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>

#include <filesystem>

#include "apps/wordbench/model/SeedFiles.h"
#include "apps/wordbench/model/WordbenchLog.h"
#include "platform/app_group_container.h"
#include "platform/resources_dir.h"
#include "platform/settings.h"
#include "shared/dialogs/AppGroupAccess.h"
#include "shared/dialogs/ToastNotification.h"
#include "userdict/DatabasePath.h"

namespace velmor::wordbench {

namespace {

// The store's file as the user should find it named in an error, also when
// its folder could not be made.
wxString IntendedDictionaryPath() {
  const auto container = velmor::platform::AppGroupContainer(velmor::platform::kAppGroupId);
  if (!container) return wxString::FromUTF8(velmor::userdict::kUserDictionaryFileName);
  return wxString::FromUTF8(
      (*container / "Library/Application Support" / velmor::userdict::kUserDictionaryFileName).string());
}

}  // namespace

KivraPDictFrame::KivraPDictFrame(const wxString& title)
    : wxFrame(nullptr, wxID_ANY, title, wxDefaultPosition, wxDefaultSize, wxDEFAULT_FRAME_STYLE) {
  log::Debug(kWordbenchLog, "Calling SetInitialSize()");
  SetInitialSize();
  log::Debug(kWordbenchLog, "Calling InitDictionary()");
  InitDictionary();
  log::Debug(kWordbenchLog, "Calling InitGlobals()");
  InitGlobals();
  log::Debug(kWordbenchLog, "Calling AddMenuItems()");
  AddMenuItems();
  log::Debug(kWordbenchLog, "Calling AddUIElements()");
  AddUIElements();
  FitMinimumToControls();
  log::Debug(kWordbenchLog, "Calling RefreshListItems()");
  // A store that could not be opened has nothing to show; the application
  // tells the user and ends.
  if (m_storeReady) RefreshListItems();
  Bind(wxEVT_CLOSE_WINDOW, &KivraPDictFrame::OnClose, this);
  log::Debug(kWordbenchLog, "Returning from KivraPDictFrame()");
}

KivraPDictFrame::~KivraPDictFrame() { m_tasks.Close(); }

void KivraPDictFrame::EnableHighDPIAwareness() {}

void KivraPDictFrame::SetInitialSize() {
  // Short enough for a 1366x768 screen with the desktop's panel and the
  // title bar, and never more than the screen's work area.
  wxSize size(kInitialWidth, kInitialHeight);
  const int display = wxDisplay::GetFromWindow(this);
  size.DecTo(wxDisplay(display == wxNOT_FOUND ? 0u : static_cast<unsigned>(display)).GetClientArea().GetSize());
  // Given as the size inside the window manager's frame (the menu and status
  // bars, added next, take their room from it), the window shows at once at
  // that size. Given as a whole size, it would wait for the window
  // manager's frame and first lay out its menu bar in a window a few pixels
  // wide (GTK's "gtk_distribute_natural_allocation" assertion).
  SetClientSize(size);
  SetMinSize(wxSize(400, 300));
}

void KivraPDictFrame::FitMinimumToControls() {
  // The row of buttons is wider than the smallest size: the window never gets
  // so small that a button or the status bar is cut off.
  wxSize minimum = GetSizer()->ComputeFittingWindowSize(this);
  minimum.IncTo(wxSize(400, 300));
  SetMinSize(minimum);
}

bool KivraPDictFrame::InitDictionary() {
  log::Debug(kWordbenchLog, "Initializing user dictionary");
  m_store = std::make_shared<userdict::QuorinUserDictionary>();
  const wxString folder =
      dialogs::GetAppGroupApplicationSupportDirectory(wxString::FromUTF8(velmor::platform::kAppGroupId));
  // An unreachable folder gives no path at all (never one at the root).
  const std::string path = velmor::userdict::userDictionaryPathIn(folder.utf8_string());
  m_dictionaryPath = path.empty() ? IntendedDictionaryPath() : wxString::FromUTF8(path);
  log::Debug(kWordbenchLog, "Setting dictionary path:");
  log::Debug(kWordbenchLog, [&] { return m_dictionaryPath.utf8_string(); });
  m_storeReady = !path.empty() && m_store->initialize(path);
  log::Debug(kWordbenchLog, "User dictionary initialized");
  // The input method's completion indexes (made once per file; usually the
  // input method made them already) also cover the lists' pages, which then
  // read the last page of a large store as fast as the first.
  if (m_storeReady) m_store->ensureCompletionIndexes();
  if (m_storeReady && m_store->getWordCount(100) <= 0) {
    m_silentReimport = true;
    wxCommandEvent none;
    OnReimportSystemWords(none);
  }
  return m_storeReady;
}

void KivraPDictFrame::InitGlobals() {
  if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
  const std::filesystem::path resources = velmor::platform::ResourcesDir();
  log::Debug(kWordbenchLog, [&] { return "Icon path: " + (resources / "Kivra_Icon.png").string(); });
}

void KivraPDictFrame::OnExit(wxCommandEvent&) { Close(true); }

void KivraPDictFrame::OnAbout(wxCommandEvent&) {
  wxMessageBox(wxString(kWordbenchName) + "\nVersion " + "1.0.0", wxString("About ") + kWordbenchName,
               wxOK | wxICON_INFORMATION, nullptr);
}

void KivraPDictFrame::OnClose(wxCloseEvent& event) {
  if (m_runningJobs == 0) {
    event.Skip();  // the toolkit destroys the window
    return;
  }
  // A job still writes to the store: the window closes once the last job
  // has reported back (JobEnded), and nothing is cut off half-way.
  if (event.CanVeto()) event.Veto();
  if (!m_closeWhenJobsEnd) {
    m_closeWhenJobsEnd = true;
    const wxString waiting = "Waiting for the running import to finish before closing...";
    SetStatusText(waiting, 0);
    new dialogs::ToastNotification(this, waiting, dialogs::ToastPosition::Top, 3000, dialogs::MessageType::Info);
  }
}

}  // namespace velmor::wordbench
