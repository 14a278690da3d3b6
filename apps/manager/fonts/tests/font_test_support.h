// Helpers of the font-pack tests: a hermetic fontconfig set-up, containers
// crafted byte by byte, what fc-list sees, and the order in which files
// leave a folder.
#pragma once

#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "apps/manager/fonts/FontPackFormat.h"
#include "testing/child_program.h"
#include "testing/test_support.h"

namespace velmor::fonts::testing {

namespace fs = std::filesystem;

// A fontconfig configuration that knows no system font: only the per-user
// conf.d folder (in the test's own XDG_CONFIG_HOME) and a cache folder of the
// test's own. Must run before fontconfig is first used in the process.
inline void UseHermeticFontconfig() {
  const fs::path conf = velmor::testing::TestRoot() / "fonts.conf";
  velmor::testing::WriteFile(conf,
                             "<?xml version=\"1.0\"?>\n"
                             "<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n"
                             "<fontconfig>\n"
                             "  <include ignore_missing=\"yes\" prefix=\"xdg\">fontconfig/conf.d</include>\n"
                             "  <cachedir prefix=\"xdg\">fontconfig</cachedir>\n"
                             "</fontconfig>\n");
  setenv("FONTCONFIG_FILE", conf.c_str(), 1);
}

// "family|file" for every font fc-list (a separate process) sees.
inline std::vector<std::string> FcList() {
  std::vector<std::string> lines;
  FILE* pipe = popen("fc-list --format '%{family[0]}|%{file}\\n'", "r");
  if (!pipe) return lines;
  char buffer[4096];
  std::string text;
  while (std::fgets(buffer, sizeof buffer, pipe)) text += buffer;
  pclose(pipe);
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    lines.push_back(text.substr(start, end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return lines;
}

// While it lives, no file of this process may grow beyond `bytes`: a write
// past that fails (EFBIG) as on a full disk, and the signal that would end
// the process is ignored.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &m_before);
    m_signal = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = m_before;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &m_before);
    std::signal(SIGXFSZ, m_signal);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit m_before{};
  void (*m_signal)(int) = SIG_DFL;
};

// The names of the entries removed from (or moved out of) a folder since
// the object was made, in the order the system saw it happen, whichever
// process did it. The watch is set when the object is made; a test fails
// there when it cannot be.
class FolderDeletions {
 public:
  explicit FolderDeletions(const fs::path& folder) {
    // Inotify instances are counted per user (fs.inotify.max_user_instances,
    // 128 on Debian) across every program the user runs: on a machine busy
    // with other tests, GTK programs and IBus daemons of the same user they
    // can all be taken for a while. One is waited for as they are given back.
    int error = 0;
    velmor::testing::PollUntil([&] {
      m_fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
      error = m_fd >= 0 ? 0 : errno;
      return error != EMFILE;
    });
    if (m_fd >= 0 && inotify_add_watch(m_fd, folder.c_str(), IN_DELETE | IN_MOVED_FROM) < 0) error = errno;
    if (error != 0) {
      ADD_FAILURE() << "cannot watch " << folder << ": " << std::strerror(error);
      if (m_fd >= 0) close(m_fd);
      m_fd = -1;
    }
  }
  ~FolderDeletions() {
    if (m_fd >= 0) close(m_fd);
  }
  FolderDeletions(const FolderDeletions&) = delete;
  FolderDeletions& operator=(const FolderDeletions&) = delete;

  // What has happened so far; null-terminated names in the queue.
  std::vector<std::string> Names() {
    alignas(inotify_event) char buffer[16 * 1024];
    for (ssize_t got; m_fd >= 0 && (got = read(m_fd, buffer, sizeof buffer)) > 0;) {
      for (ssize_t at = 0; at < got;) {
        const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
        if (event->len > 0) m_names.emplace_back(event->name);
        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      }
    }
    return m_names;
  }

 private:
  int m_fd = -1;
  std::vector<std::string> m_names;
};

// A real font of the system (scripts/setup installs fonts-noto-core).
inline std::string SystemFont(const std::string& name) {
  return velmor::testing::ReadFile("/usr/share/fonts/truetype/noto/" + name);
}

// The bytes of a container, field by field, as the format lays them out.
struct Crafted {
  std::string bytes;
  // The 104 bytes before the records; `count` is the raw 9-byte field text.
  static Crafted Prefix(const std::string& name, const std::string& storedVersion, const std::string& count) {
    Crafted c;
    c.bytes = std::string(50, 'H');
    c.bytes += Field(name, 35);
    c.bytes += Field(storedVersion, 10);
    c.bytes += Field(count, 9);
    return c;
  }
  // One record: `length` is the raw 8-byte field text, `name` is stored
  // with the name shift.
  Crafted& Record(const std::string& length, const std::string& name, const std::string& data) {
    bytes += Field(length, 8);
    std::string stored(34, '\0');
    for (std::size_t i = 0; i < name.size() && i < 32; ++i)
      stored[i] = static_cast<char>((static_cast<unsigned char>(name[i]) + fonts::kNameShift) % 256);
    bytes += stored;
    bytes += data;
    return *this;
  }
  static std::string Field(const std::string& text, std::size_t size) {
    std::string field = text.substr(0, size);
    field.resize(size, '\0');
    return field;
  }
  fs::path Save(const fs::path& path) const {
    velmor::testing::WriteFile(path, bytes);
    return path;
  }
};

}  // namespace velmor::fonts::testing
