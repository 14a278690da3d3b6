/*
 * Sets up the test process and gives tests their folders, fixture files, a recording URL handler
 * and output capture. PrepareTestProcess() settles the environment in a fixed order, in which
 * later steps override earlier ones. TestRoot() is created on first use, while TMPDIR still names
 * the outer temporary folder; the folders from MakeTempDir(), which also hold the capture files
 * and the handler's record, lie beneath it and go with it in FinishTestProcess().
 */
#include "testing/test_support.h"

#include <fcntl.h>
#include <gio/gio.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <utility>
#include <vector>

#include "testing/child_program.h"
#include "testing/hermetic_environment.h"
#include "testing/test_isolation.h"

namespace velmor::testing {
namespace fs = std::filesystem;

namespace {
// The variables the build wrote beside the test program.
std::vector<std::pair<std::string, std::string>> BuildEnvironment() {
  std::vector<std::pair<std::string, std::string>> variables;
  std::error_code ec;
  // The link names the program's real path however it was started, so /b/foo_test reads
  // /b/foo_test.env. If that file is missing, the loop below gets no line and the list stays
  // empty.
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return variables;
  std::ifstream in(exe.string() + ".env");
  std::string line;
  while (std::getline(in, line)) {
    const auto eq = line.find('=');
    // A line without '=' or without a name before it is skipped; setenv() refuses an empty name.
    if (eq == std::string::npos || eq == 0) continue;
    variables.emplace_back(line.substr(0, eq), line.substr(eq + 1));
  }
  return variables;
}
}  // namespace

void PrepareTestProcess() {
  // The machine's first; the build's variables then win (a test may ask
  // for a theme, say).
  const auto build = BuildEnvironment();
  fs::path buildDir;
  for (const auto& [name, value] : build)
    if (name == "VELMOR_BINARY_DIR") buildDir = value;
  KeepTheMachineOut(buildDir);
  for (const auto& [name, value] : build) setenv(name.c_str(), value.c_str(), 1);
  // After the build's variables, so that the test folders win should the .env file name HOME or
  // TMPDIR too. The listener follows, and its snapshots then hold the finished environment.
  MakeTestFolders();
  KeepEachTestApart();
}

void FinishTestProcess() {
  if (getenv("VELMOR_KEEP_TEST_DIR")) return;
  std::error_code ec;
  fs::remove_all(TestRoot(), ec);
}

const fs::path& TestRoot() {
  // Runs once, on the first call; a later change of TMPDIR does not move the root. If it throws,
  // the static stays uninitialised and the next call tries again.
  static const fs::path root = [] {
    // Made under the temporary folder ctest was started with, before main()
    // points TMPDIR into the new folder.
    const char* base = getenv("TMPDIR");
    // An empty TMPDIR counts as unset. mkdtemp() overwrites the six X in place, so the string must
    // be writable and afterwards holds the real name, such as /tmp/velmor-test-a1B2c3.
    std::string templ = std::string(base && *base ? base : "/tmp") + "/velmor-test-XXXXXX";
    if (!mkdtemp(templ.data())) throw std::runtime_error("mkdtemp failed");
    return fs::path(templ);
  }();
  return root;
}

fs::path MakeTempDir(const std::string& stem) {
  // Two calls with the same stem give two folders, since mkdtemp() picks an unused name each time.
  std::string templ = (TestRoot() / (stem + "-XXXXXX")).string();
  if (!mkdtemp(templ.data())) throw std::runtime_error("mkdtemp failed");
  return templ;
}

void WriteFile(const fs::path& path, const std::string& bytes) {
  if (path.has_parent_path()) fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  std::ostringstream s;
  // An empty file inserts nothing and sets failbit on s, but str() still returns the empty string.
  s << in.rdbuf();
  return s.str();
}

fs::path RegisterRecordingUrlHandler(const std::string& scheme) {
  const fs::path record = MakeTempDir("handler") / "opened";
  const fs::path script = record.parent_path() / "handler.sh";
  // The URL is written to opened.tmp and then renamed. WaitForOpenedUrl() takes the existence of
  // the file as its signal, so it must not appear before it is complete.
  WriteFile(script, "#!/bin/sh\nprintf '%s' \"$1\" > '" + record.string() + ".tmp' && mv '" + record.string() +
                        ".tmp' '" + record.string() + "'\n");
  fs::permissions(script, fs::perms::owner_all);
  const char* data = getenv("XDG_DATA_HOME");
  if (!data) throw std::runtime_error("XDG_DATA_HOME is not set");
  const fs::path apps = fs::path(data) / "applications";
  const std::string desktop = "test-" + scheme + ".desktop";
  // The launcher replaces %u with the URL, which reaches the script as $1.
  WriteFile(apps / desktop, "[Desktop Entry]\nType=Application\nName=Test handler\nExec=" + script.string() +
                                " %u\nMimeType=x-scheme-handler/" + scheme + ";\n");
  std::string cache;
  try {
    // Handlers registered earlier in the same data folder are kept; the new line goes at the end,
    // into the [MIME Cache] group.
    cache = ReadFile(apps / "mimeinfo.cache");
  } catch (const std::exception&) {
    cache = "[MIME Cache]\n";
  }
  cache += "x-scheme-handler/" + scheme + "=" + desktop + ";\n";
  WriteFile(apps / "mimeinfo.cache", cache);
  // GIO reads the handler index once and reads it again only after its
  // file monitor, on a thread of GLib's, has seen the folder change: a
  // lookup made earlier in this process would otherwise still be answered
  // from the old index.
  const bool seen = PollUntil([&] {
    // The caller owns the returned reference, while the id string belongs to the object, so the
    // comparison comes before the unref.
    GAppInfo* handler = g_app_info_get_default_for_uri_scheme(scheme.c_str());
    const bool ours = handler && g_app_info_get_id(handler) == desktop;
    if (handler) g_object_unref(handler);
    return ours;
  });
  if (!seen) throw std::runtime_error("GIO never found the handler registered for " + scheme);
  return record;
}

std::string WaitForOpenedUrl(const fs::path& record) {
  return PollUntil([&] { return fs::exists(record); }) ? ReadFile(record) : "(not opened)";
}

static fs::path FromEnv(const char* var) {
  const char* v = getenv(var);
  if (!v) throw std::runtime_error(std::string(var) + " is not set (run the tests through ctest)");
  return v;
}
fs::path SourceDir() { return FromEnv("VELMOR_SOURCE_DIR"); }
fs::path BinaryDir() { return FromEnv("VELMOR_BINARY_DIR"); }

CaptureFd::CaptureFd(int fd) : m_fd(fd) {
  // Text buffered before the capture is sent to the old target first; otherwise it would end up in
  // the capture file.
  std::cout.flush();
  std::cerr.flush();
  std::fflush(nullptr);
  m_file = MakeTempDir("capture") / "out";
  int out = ::open(m_file.c_str(), O_CREAT | O_TRUNC | O_WRONLY, 0600);
  if (out < 0) throw std::runtime_error("cannot open capture file");
  // m_saved keeps the old target open while m_fd is pointed at the file. After dup2() both
  // descriptors share that open file, so out can be closed.
  m_saved = ::dup(m_fd);
  ::dup2(out, m_fd);
  ::close(out);
}

std::string CaptureFd::Finish() {
  // The flushes come while m_fd still leads to the file, or the last captured text would go to the
  // restored output. A second call, such as the destructor's, skips all this and returns the
  // stored text, so m_saved is closed once.
  if (!m_finished) {
    std::cout.flush();
    std::cerr.flush();
    std::wcout.flush();
    std::wcerr.flush();
    std::fflush(nullptr);
    ::dup2(m_saved, m_fd);
    ::close(m_saved);
    m_finished = true;
    m_text = ReadFile(m_file);
  }
  return m_text;
}

CaptureFd::~CaptureFd() { Finish(); }

}  // namespace velmor::testing
