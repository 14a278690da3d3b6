// The window's start-up: members, the stores, the first-run set-up of the
// shipped data on a worker, and the end of the window.
#include "apps/dictionary/app/MainFrame.h"

#include <wx/image.h>
#include <wx/log.h>
#include <wx/settings.h>

#include "apps/dictionary/app/DictionaryStores.h"
#include "shared/dialogs/ToastNotification.h"
#include "shared/text/PathHelpers.h"

using velmor::dictapp::DictionaryStores;

MainFrame::MainFrame(const wxString& title)
    : wxFrame(nullptr, wxID_ANY, title, wxDefaultPosition, wxDefaultSize, wxDEFAULT_FRAME_STYLE),
      m_searchState(std::make_shared<velmor::dictapp::SearchState>()) {
  // This timer handles its own event. The debounce timer below is owned by the window instead, so
  // its Bind names the timer's id; wxID_ANY makes wxWidgets generate one, and GetId returns it.
  // Without that id, OnDebounceTimer would also take other timer events that reach the window.
  m_lookupTimer.Bind(wxEVT_TIMER, &MainFrame::OnLookupTimer, this);
  m_debounceTimer = std::make_unique<wxTimer>(this, wxID_ANY);
  Bind(wxEVT_TIMER, &MainFrame::OnDebounceTimer, this, m_debounceTimer->GetId());
  m_isDarkMode = wxSystemSettings::GetAppearance().IsDark();
  SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));
  SetSize(800, 600);
  SetMinSize(wxSize(700, 550));

  InitGlobals();
  // Runs before the menu and the controls are made, so GetDataState already has an answer while
  // they are built. The result is ignored: the window opens without data too.
  InitDictionary();
  AddMenuItems();
  AddUIElements();
  CheckWebViewBackend();
  wxLogInfo("wxWidgets version: %d.%d.%d", wxMAJOR_VERSION, wxMINOR_VERSION, wxRELEASE_NUMBER);
}

MainFrame::~MainFrame() {
  // No worker's answer reaches the window from here on; workers still
  // running keep the stores alive until they end.
  m_tasks.Close();
  m_lookupTimer.Stop();
  if (m_debounceTimer) m_debounceTimer->Stop();
}

void MainFrame::InitGlobals() {
  // The handler list is shared by the whole process, so the check prevents a second PNG handler.
  // wxImage takes ownership of the new one.
  if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
}

MainFrame::DataState MainFrame::GetDataState() const {
  // Worked out from the pointers at each call. The local store decides first: a null client still
  // gives ReadyWithoutWebClient, and m_unpacking counts only while there is no local store.
  if (m_localDictionary) return m_remoteDictionary ? DataState::Ready : DataState::ReadyWithoutWebClient;
  return m_unpacking ? DataState::Unpacking : DataState::Unavailable;
}

void MainFrame::ShowToast(const wxString& message, bool top, int durationMs, bool error) {
  new ToastNotification(this, message, top ? ToastPosition::Top : ToastPosition::Bottom, durationMs,
                        error ? MessageType::Error : MessageType::Info);
}

// True means that the stores are open or that unpacking has started; in the second case both store
// pointers stay null until OnDictionaryInitComplete runs.
bool MainFrame::InitDictionary() {
  const std::string path = GetDictionaryPath();
  if (path.empty()) {
    wxLogError("Failed to initialize local dictionary: %s", "the shared container cannot be reached");
    ShowToast("Failed to initialize dictionary data", false, 3000, true);
    return false;
  }
  if (!FileExistsAtPath(path)) {
    // 10000000 ms is about 2 hours 46 minutes, long enough to outlast a slow unpacking.
    ShowToast("Initialising dictionary data. Please wait. This may take some time ...", false, 10000000);
    m_unpacking = true;
    m_tasks.Run<std::string>(
        "initialise",
        [path] {
          std::string failure;
          // An empty string stands for success, so a failure without a reason is given a text
          // here; otherwise OnDictionaryInitComplete would go on to open the stores.
          if (!velmor::dictapp::UnpackShippedData(path, &failure) && failure.empty()) failure = "unpacking failed";
          return failure;
        },
        [this](velmor::app::TaskResult<std::string> result) {
          OnDictionaryInitComplete(result.ok() ? result.value() : result.error());
        });
    return true;
  }

  DictionaryStores stores = velmor::dictapp::OpenDictionaryStores(path);
  if (!stores.local) {
    wxLogError("Failed to initialize local dictionary: %s", wxString::FromUTF8(stores.localError));
    ShowToast("Failed to open the dictionary data", false, 3000, true);
    return false;
  }
  if (!stores.remote) wxLogError("Failed to initialize remote dictionary: %s", wxString::FromUTF8(stores.remoteError));
  m_localDictionary = stores.local;
  m_remoteDictionary = stores.remote;
  m_hasData = m_localDictionary->hasData();
  try {
    // The stores are already set, so an exception here is logged and changes the return value, but
    // not what GetDataState reports.
    m_localDictionary->CleanUpCachedFormattedData(1);
  } catch (const std::exception& error) {
    wxLogError("Failed to initialize local dictionary: %s", wxString::FromUTF8(error.what()));
    return false;
  }
  return true;
}

void MainFrame::OnDictionaryInitComplete(const std::string& failure) {
  // Cleared before the outcome is looked at, so a failed set-up reads as Unavailable and not as
  // Unpacking for good.
  m_unpacking = false;
  // The failure text stands unless the local store opens, so a failed unpacking and a failed
  // opening show the same message and differ only in the log.
  wxString message = "Failed to initialize dictionary data";
  if (failure.empty()) {
    DictionaryStores stores = velmor::dictapp::OpenDictionaryStores(GetDictionaryPath());
    if (stores.local) {
      if (!stores.remote) {
        wxLogError("Failed to initialize remote dictionary: %s", wxString::FromUTF8(stores.remoteError));
      }
      m_localDictionary = stores.local;
      m_remoteDictionary = stores.remote;
      m_hasData = m_localDictionary->hasData();
      message = "Dictionary data initialised";
    } else {
      wxLogError("Failed to initialize local dictionary: %s", wxString::FromUTF8(stores.localError));
    }
  } else {
    wxLogError("Failed to initialize dictionary data: %s", wxString::FromUTF8(failure));
  }
  ShowToast(message, true, 3000);
}
