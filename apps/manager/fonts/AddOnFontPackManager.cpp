// The manager's set-up and end, its event target and the update check.
#include "apps/manager/fonts/AddOnFontPackManager.h"

#include <wx/app.h>
#include <wx/thread.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "apps/manager/fonts/AddOnFontPackThread.h"
#include "apps/manager/fonts/HttpClient.h"
#include "platform/executable.h"
#include "platform/platform_info.h"
#include "platform/settings.h"
#include "platform/system_log.h"
#include "platform/user_fonts.h"
#include "shared/support/ActivityBatcher.h"
#include "shared/support/KivraUserDefaults.h"
#include "shared/text/UrlHelpers.h"

namespace fs = std::filesystem;

namespace {

constexpr char kDefaultServiceUrl[] = "https://fonts.velmor.com/ptvr_fonts";

std::string Utf8(const wxString& text) { return std::string(text.utf8_str()); }

// "<user data folder>/<program name>/fontpacks", the folder the console's
// font-pack helpers list the downloads from.
wxString DefaultDownloadDirectory() {
  std::string program;
  if (wxAppConsole* app = wxAppConsole::GetInstance()) program = Utf8(app->GetAppName());
  if (program.empty()) program = velmor::platform::ExecutableFilePath().filename().string();
  const fs::path home = velmor::platform::UserDataHome();
  if (home.empty() || program.empty()) return wxString();
  return wxString::FromUTF8((home / program / "fontpacks").string());
}

// The stored integer, or -1 when the key was never written: a layout of 0 is
// a value like any other, not the reading of a missing key.
std::int32_t StoredInt(const KivraUserDefaults& defaults, const char* key) {
  const bool absent =
      defaults.GetUserDefaultString(key, "\x01") == "\x01" && defaults.GetUserDefaultString(key, "\x02") == "\x02";
  return absent ? -1 : defaults.GetUserDefaultInt(key, -1);
}

}  // namespace

wxString AddOnFontPackManager::API_URL() {
  std::string url = velmor::platform::SettingOr("FONT_SERVICE_URL", kDefaultServiceUrl);
  while (!url.empty() && url.back() == '/') url.pop_back();
  return wxString::FromUTF8(url);
}

wxString AddOnFontPackManager::GetPlatformString() { return wxString::FromUTF8(velmor::platform::PlatformName()); }

AddOnFontPackManager::AddOnFontPackManager(const wxString& userId, const wxString& baseUrl,
                                           const wxString& clientVersion, const wxString& platform,
                                           wxEvtHandler* eventTarget)
    : m_userId(userId),
      m_baseUrl(baseUrl),
      m_clientVersion(clientVersion),
      m_platform(platform),
      m_eventTarget(eventTarget) {
  InitializeDownloadDirectory();
  LoadDownloadedPacksRecord();
}

AddOnFontPackManager::~AddOnFontPackManager() {
  for (DownloadThread* thread : m_downloadThreads) {
    if (thread->IsRunning()) thread->Delete();  // asks it to stop and waits
    thread->Wait();
    delete thread;
  }
}

void AddOnFontPackManager::StopDownloads() { m_stopDownloads = true; }

void AddOnFontPackManager::InitializeDownloadDirectory() {
  m_downloadDirectory = DefaultDownloadDirectory();
  if (m_downloadDirectory.empty()) {
    velmor::platform::Log(velmor::platform::LogLevel::Error, "The font pack download folder is unknown");
    return;
  }
  m_recordFilePath = wxString::FromUTF8((fs::path(Utf8(m_downloadDirectory)) / "downloaded_packs.json").string());
  std::error_code ec;
  fs::create_directories(Utf8(m_downloadDirectory), ec);
  if (ec)
    velmor::platform::Log(velmor::platform::LogLevel::Error,
                          "Cannot create " + Utf8(m_downloadDirectory) + ": " + ec.message());
}

wxEvtHandler* AddOnFontPackManager::GetEventTarget() const {
  std::lock_guard lock(m_targetMutex);
  return m_eventTarget;
}

void AddOnFontPackManager::SetEventTarget(wxEvtHandler* target) {
  std::lock_guard lock(m_targetMutex);
  m_eventTarget = target;
}

void AddOnFontPackManager::Post(wxEvent* event) {
  // Held while queueing, so that a target being replaced (a dialog going
  // away) is never handed an event after SetEventTarget returned.
  std::lock_guard lock(m_targetMutex);
  (m_eventTarget ? m_eventTarget : this)->QueueEvent(event);
}

wxString AddOnFontPackManager::UrlEncode(const wxString& text) {
  return wxString::FromUTF8(urlEncodeUpper(Utf8(text)));
}

bool AddOnFontPackManager::IsPlainPackId(const wxString& packId) {
  const std::string id = Utf8(packId);
  if (id.empty() || id.find("..") != std::string::npos) return false;
  for (const char c : id) {
    const bool plain =
        (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '-';
    if (!plain) return false;
  }
  return true;
}

void AddOnFontPackManager::QueueLoggedSettingChanges() {
  struct Watched {
    const char* setting;
    const char* logged;
    const char* activityPrefix;
  };
  static constexpr Watched kWatched[] = {
      {kKeyLastSetKeyboardId, kKeyLastLoggedKbdLayout, "Kbd_Set_As_"},
      {kKeyLastSetDarkMode, kKeyLastLoggedDarkMode, "DarkMode_Set_As_"},
      {kKeyLastSetVCandidates, kKeyLastLoggedVerticalCandidates, "VerticalCandidates_Set_As_"},
  };
  KivraUserDefaults defaults(kKivraAppGroup);
  for (const auto& watched : kWatched) {
    const std::int32_t value = StoredInt(defaults, watched.setting);
    if (value < 0 || value == StoredInt(defaults, watched.logged)) continue;
    AddActivityToBatcher(watched.activityPrefix + std::to_string(value), "In Input Settings");
    defaults.SetUserDefaultInt(watched.logged, value);
  }
}

void AddOnFontPackManager::CheckForUpdatesAsync() {
  wxString url = m_baseUrl + "/check_updates.php?user_id=" + UrlEncode(m_userId) +
                 "&kivra_version=" + UrlEncode(m_clientVersion) + "&platform=" + UrlEncode(m_platform);
  QueueLoggedSettingChanges();

  ActivityBatcher* batcher = ActivityBatcher::GetInstance();
  const std::string batch = batcher->GetBatchAsUrlParameter();
  if (!batch.empty()) {
    url += "&" + wxString::FromUTF8(batch);
    char line[96];
    std::snprintf(line, sizeof line, "Appending batch data to URL (%zu activities)", batcher->GetPendingCount());
    velmor::platform::Log(velmor::platform::LogLevel::Debug, line);
  }

  const wxString reply = HttpClient::MakeHttpsRequest(url);
  bool answered = false;
  const UpdateResponse response = ParseUpdateResponse(reply, &answered);
  // The queued activities reached the service only when it answered.
  if (!batch.empty() && answered) batcher->ClearPendingActivities();

  auto* event = new wxCommandEvent(wxEVT_UPDATE_CHECK_COMPLETE, 0);
  event->SetClientData(new UpdateResponse(response));
  Post(event);
}
