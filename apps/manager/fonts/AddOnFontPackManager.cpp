// The manager's set-up and end, and its event target.
#include "apps/manager/fonts/AddOnFontPackManager.h"

#include <wx/app.h>
#include <wx/thread.h>

#include <filesystem>
#include <string>
#include <vector>

#include "apps/manager/fonts/AddOnFontPackThread.h"
#include "apps/manager/fonts/FontsLog.h"
#include "platform/executable.h"
#include "platform/platform_info.h"
#include "platform/settings.h"
#include "platform/user_folders.h"
#include "shared/text/UrlHelpers.h"

namespace velmor::fonts {

namespace fs = std::filesystem;

namespace {

// Has no trailing slash, because CheckForUpdatesAsync appends "/check_updates.php" to the base
// address.
constexpr char kDefaultServiceUrl[] = "https://fonts.velmor.com/ptvr_fonts";

std::string Utf8(const wxString& text) { return std::string(text.utf8_str()); }

// "<user data folder>/<program name>/fontpacks", the folder the console's
// font-pack helpers list the downloads from.
wxString DefaultDownloadDirectory() {
  // The application's name comes first; without an application object, or with an empty name, the
  // executable's file name stands in. If the data folder or the name is still unknown, the result
  // is empty, which callers take as "no folder".
  std::string program;
  if (wxAppConsole* app = wxAppConsole::GetInstance()) program = Utf8(app->GetAppName());
  if (program.empty()) program = velmor::platform::ExecutableFilePath().filename().string();
  const fs::path home = velmor::platform::UserDataHome();
  if (home.empty() || program.empty()) return wxString();
  return wxString::FromUTF8((home / program / "fontpacks").string());
}

}  // namespace

wxString AddOnFontPackManager::API_URL() {
  // Trailing slashes of a configured address are dropped in the loop, so "host/fonts//" becomes
  // "host/fonts" and the path appended later starts with exactly one.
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
  // Goes first because it sets the record's path as well as the folder.
  InitializeDownloadDirectory();
  LoadDownloadedPacksRecord();
}

namespace {

// Asks each thread that still runs to stop, waits for it and deletes it.
template <typename Thread>
void EndThreads(std::vector<Thread*>& threads) {
  // Wait and delete suit only joinable threads; a detached wxThread deletes itself.
  for (Thread* thread : threads) {
    if (thread->IsRunning()) thread->Delete();  // asks it to stop and waits
    thread->Wait();
    delete thread;
  }
  threads.clear();
}

}  // namespace

AddOnFontPackManager::~AddOnFontPackManager() {
  // Done in the body, since members are destroyed only after it and the workers still use the
  // queue, the mutexes and the record.
  EndThreads(m_checkThreads);
  EndThreads(m_downloadThreads);
}

// Transfers hold a pointer to this atomic flag, and PostCheckResult and FinishDownload test it
// before they post.
void AddOnFontPackManager::StopDownloads() { m_stopDownloads = true; }

int AddOnFontPackManager::RemoveUnfinishedDownloads() {
  // Worked out afresh because a static method has no m_downloadDirectory to read.
  const wxString folder = DefaultDownloadDirectory();
  if (folder.empty()) return 0;
  int removed = 0;
  std::error_code ec;
  // The error_code overloads keep a missing or unreadable folder from throwing: the loop just ends
  // and the count so far is returned.
  for (fs::directory_iterator it(Utf8(folder), ec), end; !ec && it != end; it.increment(ec)) {
    const fs::path& path = it->path();
    // Only the last extension counts: "a.fpk2.part" gives ".part" and is removed, while the
    // finished "a.fpk2" stays.
    std::error_code kindError;
    // A link is removed itself, never what it points at.
    if (path.extension() != kPartExtension || fs::is_directory(it->symlink_status(kindError))) continue;
    std::error_code removeError;
    // False without an error means the file was already gone, which is neither counted nor logged.
    if (fs::remove(path, removeError)) {
      ++removed;
      log::Notice(kFontsLog, "Removed an unfinished download: " + path.string());
    } else if (removeError) {
      log::Error(kFontsLog, "Cannot remove the unfinished download " + path.string() + ": " + removeError.message());
    }
  }
  return removed;
}

void AddOnFontPackManager::InitializeDownloadDirectory() {
  // When this is empty the record path stays empty too, and DownloadFontPackSync returns false for
  // a pack not yet recorded.
  m_downloadDirectory = DefaultDownloadDirectory();
  if (m_downloadDirectory.empty()) {
    log::Error(kFontsLog, "The font pack download folder is unknown");
    return;
  }
  m_recordFilePath = wxString::FromUTF8((fs::path(Utf8(m_downloadDirectory)) / "downloaded_packs.json").string());
  std::error_code ec;
  // An existing folder is no error. A failure is only logged, and both paths stay set.
  fs::create_directories(Utf8(m_downloadDirectory), ec);
  if (ec) log::Error(kFontsLog, "Cannot create " + Utf8(m_downloadDirectory) + ": " + ec.message());
}

wxEvtHandler* AddOnFontPackManager::GetEventTarget() const {
  std::lock_guard lock(m_targetMutex);
  return m_eventTarget;
}

void AddOnFontPackManager::SetEventTarget(wxEvtHandler* target) {
  std::lock_guard lock(m_targetMutex);
  m_eventTarget = target;
}

// Takes over the event, which QueueEvent deletes once handled; queueing also lets worker threads
// call this.
void AddOnFontPackManager::Post(wxEvent* event) {
  // Held while queueing, so that a target being replaced (a dialog going
  // away) is never handed an event after SetEventTarget returned.
  std::lock_guard lock(m_targetMutex);
  (m_eventTarget ? m_eventTarget : this)->QueueEvent(event);
}

wxString AddOnFontPackManager::UrlEncode(const wxString& text) {
  return wxString::FromUTF8(text::urlEncodeUpper(Utf8(text)));
}

bool AddOnFontPackManager::IsPlainPackId(const wxString& packId) {
  const std::string id = Utf8(packId);
  // The id becomes a file name in the download folder: "v1.2_x" passes, "a/b" and "a..b" do not.
  // Bytes of non-ASCII letters fall outside the ranges below and are refused.
  if (id.empty() || id.find("..") != std::string::npos) return false;
  for (const char c : id) {
    const bool plain =
        (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '-';
    if (!plain) return false;
  }
  return true;
}

}  // namespace velmor::fonts
