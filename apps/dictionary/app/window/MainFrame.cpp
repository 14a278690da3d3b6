// The window's start-up: members, the stores, the first-run set-up of the
// shipped data on a worker, and the end of the window.
#include "apps/dictionary/app/window/MainFrame.h"

#include <wx/filename.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/settings.h>

#include "apps/dictionary/app/model/DictionaryStores.h"
#include "apps/dictionary/app/window/CustomSearchCtrl.h"
#include "apps/dictionary/data/DictionaryPacking.h"
#include "shared/dialogs/ToastNotification.h"
#include "shared/text/PathHelpers.h"

namespace velmor::dictapp {

using velmor::dictapp::DictionaryStores;

MainFrame::MainFrame(const wxString& title)
    : wxFrame(nullptr, wxID_ANY, title, wxDefaultPosition, wxDefaultSize, wxDEFAULT_FRAME_STYLE),
      m_searchState(std::make_shared<velmor::dictapp::SearchState>()) {
  m_lookupTimer.Bind(wxEVT_TIMER, &MainFrame::OnLookupTimer, this);
  m_wikipediaTimer.Bind(wxEVT_TIMER, &MainFrame::OnWikipediaTimeLimit, this);
  m_debounceTimer = std::make_unique<wxTimer>(this, wxID_ANY);
  Bind(wxEVT_TIMER, &MainFrame::OnDebounceTimer, this, m_debounceTimer->GetId());
  m_isDarkMode = wxSystemSettings::GetAppearance().IsDark();
  SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));
  // Given as the size inside the window manager's frame (the menu bar, added
  // below, takes its room from it), the window shows at once at that size.
  // Given as a whole size, it would wait for the window manager's frame and
  // first lay out its menu bar in a window a few pixels wide (GTK's
  // "gtk_distribute_natural_allocation" assertion).
  SetClientSize(800, 600);
  SetMinSize(wxSize(700, 550));

  InitGlobals();
  InitDictionary();
  AddMenuItems();
  AddUIElements();
  wxLogInfo("wxWidgets version: %d.%d.%d", wxMAJOR_VERSION, wxMINOR_VERSION, wxRELEASE_NUMBER);
}

MainFrame::~MainFrame() {
  // No worker's answer reaches the window from here on; workers still
  // running keep the stores alive until they end.
  m_tasks.Close();
  m_lookupTimer.Stop();
  m_wikipediaTimer.Stop();
  if (m_debounceTimer) m_debounceTimer->Stop();
}

void MainFrame::InitGlobals() {
  if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
}

MainFrame::DataState MainFrame::GetDataState() const {
  if (m_localDictionary) return m_remoteDictionary ? DataState::Ready : DataState::ReadyWithoutWebClient;
  return m_pendingState;
}

void MainFrame::ShowToast(const wxString& message, bool top, int durationMs, bool error) {
  new dialogs::ToastNotification(this, message, top ? dialogs::ToastPosition::Top : dialogs::ToastPosition::Bottom,
                                 durationMs, error ? dialogs::MessageType::Error : dialogs::MessageType::Info);
}

bool MainFrame::InitDictionary() {
  // A set-up that was killed part-way left its decrypted copy behind.
  if (const int removed = velmor::dictdata::removeInterruptedUnpacking(); removed > 0) {
    wxLogMessage("Removed %d private folders left by processes that ended part-way", removed);
  }
  const std::string path = text::GetDictionaryPath();
  if (path.empty()) {
    wxLogError("Failed to initialize local dictionary: %s", "the shared container cannot be reached");
    ShowToast("Failed to initialize dictionary data", false, 3000, true);
    return false;
  }
  if (text::FileExistsAtPath(path)) {
    OpenStores(path, false);
    return true;
  }
  ShowToast("Initialising dictionary data. Please wait. This may take some time ...", false, 10000000);
  StartUnpacking(path);
  return true;
}

void MainFrame::StartUnpacking(const std::string& path) {
  m_pendingState = DataState::Unpacking;
  m_tasks.Run<std::string>(
      "initialise",
      [path] {
        std::string failure;
        if (!velmor::dictapp::UnpackShippedData(path, &failure) && failure.empty()) failure = "unpacking failed";
        return failure;
      },
      [this](velmor::app::TaskResult<std::string> result) {
        OnDictionaryInitComplete(result.ok() ? result.value() : result.error());
      });
}

// Keying a database costs a key derivation per connection: the stores open
// on a worker while the window is already usable. Rendered pages older than
// a day are dropped on the way (not after the first-run set-up).
void MainFrame::OpenStores(const std::string& path, bool afterUnpacking) {
  m_pendingState = DataState::Opening;
  m_tasks.Run<DictionaryStores>(
      "open",
      [path, afterUnpacking] {
        DictionaryStores stores = velmor::dictapp::OpenDictionaryStores(path);
        if (stores.local && !afterUnpacking) {
          try {
            stores.local->CleanUpCachedFormattedData(1);
          } catch (const std::exception& error) {
            // The stores stay usable; the old pages stay stored.
            stores.cleanUpError = error.what();
          }
        }
        return stores;
      },
      [this, afterUnpacking](velmor::app::TaskResult<DictionaryStores> result) {
        DictionaryStores stores;
        if (result.ok()) {
          stores = std::move(result.value());
        } else {
          stores.localError = result.error();
        }
        OnStoresOpened(std::move(stores), afterUnpacking);
      });
}

void MainFrame::OnStoresOpened(DictionaryStores stores, bool afterUnpacking) {
  m_pendingState = DataState::Unavailable;
  if (!stores.setAsidePath.empty() && !afterUnpacking) {
    // Set up anew from the shipped data; the old file stays for the person.
    wxLogError("The dictionary database was moved aside to %s: %s", wxString::FromUTF8(stores.setAsidePath),
               wxString::FromUTF8(stores.damage));
    m_setAsideName = wxFileName(wxString::FromUTF8(stores.setAsidePath)).GetFullName();
    ShowToast(
        "The dictionary data was damaged and is being set up again from the shipped data. Please wait. This may take "
        "some time ...",
        false, 10000000, true);
    StartUnpacking(text::GetDictionaryPath());
    return;
  }
  if (!stores.local) {
    wxLogError("Failed to initialize local dictionary: %s", wxString::FromUTF8(stores.localError));
    ShowToast(afterUnpacking ? "Failed to initialize dictionary data" : "Failed to open the dictionary data",
              afterUnpacking, 3000, !afterUnpacking);
    return;
  }
  if (!stores.remote) wxLogError("Failed to initialize remote dictionary: %s", wxString::FromUTF8(stores.remoteError));
  if (!stores.cleanUpError.empty()) {
    wxLogError("Failed to initialize local dictionary: %s", wxString::FromUTF8(stores.cleanUpError));
  }
  m_localDictionary = stores.local;
  m_remoteDictionary = stores.remote;
  m_hasData = m_localDictionary->hasData();
  if (afterUnpacking && !m_setAsideName.empty()) {
    ShowToast(wxString::Format("The dictionary data was set up again. The damaged data was kept as \"%s\" beside it.",
                               m_setAsideName),
              true, 10000);
  } else if (afterUnpacking) {
    ShowToast("Dictionary data initialised", true, 3000);
  }
  // What was asked for while the stores were not open.
  if (!m_searchCtrl->GetValue().empty() && !m_pendingSearchText.empty()) {
    PerformSearch(m_pendingSearchText);
  } else if (!afterUnpacking) {
    LoadSearchHistory();
  }
  if (m_lookupWaiting) {
    m_lookupWaiting = false;
    ShowSearchResults(m_lookupWord, m_lookupDisplay);
  }
}

void MainFrame::OnDictionaryInitComplete(const std::string& failure) {
  if (!failure.empty()) {
    m_pendingState = DataState::Unavailable;
    wxLogError("Failed to initialize dictionary data: %s", wxString::FromUTF8(failure));
    ShowToast("Failed to initialize dictionary data", true, 3000);
    return;
  }
  OpenStores(text::GetDictionaryPath(), true);
}

}  // namespace velmor::dictapp
