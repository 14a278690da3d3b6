/*
 * Runs a program as a child process with empty input and its output and errors sent to files in a
 * new temporary folder, which tests read while it runs or afterwards. Waiting is done by polling.
 * The exit status can be collected from the system only once, so WaitForExit stores it in
 * m_status, and the other methods look there before they touch the process id.
 */
#include "testing/child_program.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <map>
#include <stdexcept>
#include <thread>

#include "testing/test_support.h"

extern char** environ;

namespace velmor::testing {
namespace fs = std::filesystem;

namespace {

// An exit gives its own code, death by a signal 128 plus its number: SIGKILL (9) gives 137.
int StatusOf(int raw) {
  if (WIFEXITED(raw)) return WEXITSTATUS(raw);
  if (WIFSIGNALED(raw)) return 128 + WTERMSIG(raw);
  return -1;
}

}  // namespace

bool PollUntil(const std::function<bool()>& condition, int timeoutMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    if (condition()) return true;
    // One last look catches a condition that came true late. With a timeout of 0 the condition is
    // still tested, without sleeping.
    if (std::chrono::steady_clock::now() >= deadline) return condition();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

ChildProgram::ChildProgram(const fs::path& program, std::vector<std::string> arguments,
                           const Environment& environment) {
  const fs::path folder = MakeTempDir("child");
  m_outFile = folder / "stdout";
  m_errFile = folder / "stderr";

  // Keyed by name, so a later value replaces an earlier one: first the inherited variables, then
  // the log setting, then the caller's.
  std::map<std::string, std::string> variables;
  for (char** entry = environ; *entry; ++entry) {
    const std::string text(*entry);
    const auto eq = text.find('=');
    if (eq != std::string::npos) variables[text.substr(0, eq)] = text.substr(eq + 1);
  }
  variables["VELMOR_LOG_STDERR"] = "1";
  for (const auto& [name, value] : environment) variables[name] = value;
  std::vector<std::string> envText;
  for (const auto& [name, value] : variables) envText.push_back(name + "=" + value);

  std::vector<std::string> argText = {program.string()};
  for (auto& argument : arguments) argText.push_back(std::move(argument));
  std::vector<char*> argv, envp;
  // The pointers refer into argText and envText, so both must be complete before this point and
  // outlive the spawn call; adding a string later could move the others.
  for (auto& text : argText) argv.push_back(text.data());
  argv.push_back(nullptr);
  for (auto& text : envText) envp.push_back(text.data());
  envp.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, m_outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, m_errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  const int rc = posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawn returns the error number itself, so rc and not errno is turned into text.
  if (rc != 0) throw std::runtime_error("cannot start " + program.string() + ": " + std::strerror(rc));
}

ChildProgram::~ChildProgram() {
  // Once the status is collected, the system may give the id to another process, so only an
  // uncollected child is killed. The wait after it keeps a zombie from staying behind.
  if (!m_status && m_pid > 0) {
    ::kill(m_pid, SIGKILL);
    int raw = 0;
    ::waitpid(m_pid, &raw, 0);
  }
}

std::optional<int> ChildProgram::WaitForExit(int timeoutMs) {
  PollUntil(
      [this] {
        // A second waitpid after the child was collected would fail, so the stored status is
        // answered first. WNOHANG returns 0 while the child still runs.
        if (m_status) return true;
        int raw = 0;
        if (::waitpid(m_pid, &raw, WNOHANG) == m_pid) m_status = StatusOf(raw);
        return m_status.has_value();
      },
      timeoutMs);
  return m_status;
}

// Not a pure query: it collects the exit status if the child has ended.
bool ChildProgram::Running() { return !WaitForExit(0).has_value(); }

void ChildProgram::Signal(int signal) {
  if (!m_status) ::kill(m_pid, signal);
}

std::string ChildProgram::Output() const { return fs::exists(m_outFile) ? ReadFile(m_outFile) : std::string(); }

std::string ChildProgram::Errors() const { return fs::exists(m_errFile) ? ReadFile(m_errFile) : std::string(); }

bool ChildProgram::WaitForText(const std::function<std::string()>& written, const std::string& text, int timeoutMs) {
  const auto found = [&] { return written().find(text) != std::string::npos; };
  // Once the child has ended, nothing more will come.
  PollUntil([&] { return found() || !Running(); }, timeoutMs);
  // Looks again because the child may write the text and end between the two tests of the poll.
  return found();
}

bool ChildProgram::WaitForOutput(const std::string& text, int timeoutMs) {
  return WaitForText([this] { return Output(); }, text, timeoutMs);
}

bool ChildProgram::WaitForErrors(const std::string& text, int timeoutMs) {
  return WaitForText([this] { return Errors(); }, text, timeoutMs);
}

}  // namespace velmor::testing
