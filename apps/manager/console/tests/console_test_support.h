// Helpers of the console's window tests: the suite's private font folder,
// answering modal dialogs that the console opens by itself (from inside
// their own event loops), and a stand-in of the maker's font service.
#pragma once

#include <wx/timer.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "testing/gui_test_support.h"
#include "testing/http_standin.h"
#include "testing/test_support.h"

namespace velmor::console::testing {

namespace fs = std::filesystem;

// "$XDG_DATA_HOME/com.velmor.kivra/.appdata", where the fonts are written.
inline fs::path PrivateFontFolder() { return fs::path(std::getenv("XDG_DATA_HOME")) / "com.velmor.kivra" / ".appdata"; }

// The font files in the folder (hidden files, such as the installation's
// marker, left out).
inline std::set<std::string> FontFiles(const fs::path& folder = PrivateFontFolder()) {
  std::set<std::string> names;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name[0] != '.') names.insert(name);
  }
  return names;
}

// Makes a recording program the file manager of the test's desktop (the
// handler of "inode/directory" in the test's own XDG folders), so that
// folders opened by the console are written, one URI a line, to the file
// returned instead of opening a window. Call it before anything in the
// process asks for a handler.
inline fs::path RegisterRecordingFolderHandler() {
  const fs::path record = velmor::testing::MakeTempDir("folders") / "opened";
  const fs::path script = record.parent_path() / "file-manager.sh";
  velmor::testing::WriteFile(script, "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + record.string() + "'\n");
  fs::permissions(script, fs::perms::owner_all);
  const fs::path apps = fs::path(std::getenv("XDG_DATA_HOME")) / "applications";
  velmor::testing::WriteFile(apps / "test-file-manager.desktop",
                             "[Desktop Entry]\nType=Application\nName=Test file manager\nExec=" + script.string() +
                                 " %u\nMimeType=inode/directory;\n");
  velmor::testing::WriteFile(apps / "mimeinfo.cache", "[MIME Cache]\ninode/directory=test-file-manager.desktop;\n");
  velmor::testing::WriteFile(fs::path(std::getenv("XDG_CONFIG_HOME")) / "mimeapps.list",
                             "[Default Applications]\ninode/directory=test-file-manager.desktop;\n");
  return record;
}

// While it lives, watches for a shown modal dialog of type T (every 50 ms,
// also inside other modal loops); once `ready` holds for it, runs `act`
// once for that dialog. Count() tells how many dialogs it acted on.
template <typename T>
class WhenShown {
 public:
  using Act = std::function<void(T*)>;
  explicit WhenShown(Act act, std::function<bool(T*)> ready = {}) : m_act(std::move(act)), m_ready(std::move(ready)) {
    m_timer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { Poll(); });
    m_timer.Start(50);
  }
  ~WhenShown() { m_timer.Stop(); }
  int Count() const { return m_count; }

 private:
  void Poll() {
    T* dialog = velmor::testing::FindModalDialog<T>();
    // A later dialog may reuse an earlier one's address (dialogs on the stack).
    if (!dialog) m_seen.clear();
    if (!dialog || m_seen.count(dialog) || !dialog->IsShownOnScreen()) return;
    if (m_ready && !m_ready(dialog)) return;
    m_seen.insert(dialog);
    ++m_count;
    m_act(dialog);
  }
  Act m_act;
  std::function<bool(T*)> m_ready;
  std::set<T*> m_seen;
  int m_count = 0;
  wxTimer m_timer;
};

// The font service: the update check answers `checkAnswer`; "/packs/<id>"
// answers the bytes set for the id; the shipped-fonts page answers `page`.
class FontService {
 public:
  static constexpr char kCheckPath[] = "/ptvr_fonts/check_updates.php";

  FontService() : m_server([this](const velmor::testing::StandinRequest& request) { return Answer(request); }) {}
  // A check still waiting is answered at once, so the server can stop.
  ~FontService() { m_stopping = true; }

  // "http://127.0.0.1:<port>/ptvr_fonts", the setting FONT_SERVICE_URL.
  std::string ServiceUrl() const { return m_server.BaseUrl() + "/ptvr_fonts"; }
  std::string BaseUrl() const { return m_server.BaseUrl(); }

  void SetCheckAnswer(const std::string& json) {
    std::lock_guard lock(m_mutex);
    m_checkAnswer = json;
  }
  void SetPack(const std::string& id, const std::string& bytes) {
    std::lock_guard lock(m_mutex);
    m_packs[id] = bytes;
  }
  // The pack's download never answers (until the service stops).
  void SetSilentPack(const std::string& id) {
    std::lock_guard lock(m_mutex);
    m_silentPacks.insert(id);
  }
  void SetPage(const std::string& html) {
    std::lock_guard lock(m_mutex);
    m_page = html;
  }
  // The update check answers only after `ms` milliseconds (0: at once).
  void SetCheckDelay(int ms) { m_checkDelayMs = ms; }
  // How many update checks have been answered so far.
  std::size_t ChecksAnswered() const { return m_checksAnswered; }
  std::vector<velmor::testing::StandinRequest> Checks() const {
    std::vector<velmor::testing::StandinRequest> checks;
    for (const auto& request : m_server.Requests())
      if (request.path == kCheckPath) checks.push_back(request);
    return checks;
  }
  std::vector<velmor::testing::StandinRequest> Requests() const { return m_server.Requests(); }

 private:
  velmor::testing::StandinResponse Answer(const velmor::testing::StandinRequest& request) {
    if (request.path == kCheckPath) return AnswerCheck();
    std::lock_guard lock(m_mutex);
    if (request.path.rfind("/packs/", 0) == 0) {
      if (m_silentPacks.count(request.path.substr(7))) {
        velmor::testing::StandinResponse silent;
        silent.silent = true;
        return silent;
      }
      const auto it = m_packs.find(request.path.substr(7));
      if (it != m_packs.end()) return velmor::testing::Reply(200, it->second, "application/octet-stream");
    }
    if (request.path.find("kivra_2025_fonts_bundled_list") != std::string::npos)
      return velmor::testing::Reply(200, m_page, "text/html; charset=utf-8");
    return velmor::testing::Reply(404, "not here", "text/plain");
  }

  // Waits here (without holding the lock, so that packs are still served),
  // then counts the check as answered.
  velmor::testing::StandinResponse AnswerCheck() {
    std::string answer;
    {
      std::lock_guard lock(m_mutex);
      answer = m_checkAnswer;
    }
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(m_checkDelayMs.load());
    while (!m_stopping && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ++m_checksAnswered;
    return velmor::testing::Reply(200, answer);
  }

  mutable std::mutex m_mutex;
  std::string m_checkAnswer = R"({"success": true, "has_updates": false, "packs": []})";
  std::map<std::string, std::string> m_packs;
  std::set<std::string> m_silentPacks;
  std::string m_page = "<html><head><title>Fonts</title></head><body></body></html>";
  std::atomic<int> m_checkDelayMs{0};
  std::atomic<std::size_t> m_checksAnswered{0};
  std::atomic<bool> m_stopping{false};
  velmor::testing::HttpStandin m_server;
};

}  // namespace velmor::console::testing
