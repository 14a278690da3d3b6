// Starting a built program of the suite as a child process from a test: with
// the test's own hermetic environment plus the variables given, its standard
// output and error written to files the test can read while it runs, and
// killed when the test is done with it.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "testing/patience.h"

namespace velmor::testing {

class ChildProgram {
 public:
  using Environment = std::vector<std::pair<std::string, std::string>>;

  // Starts `program` with `arguments` (argv[0] is the program's path). The
  // child inherits this process's environment with VELMOR_LOG_STDERR=1 (its
  // log on standard error) and `environment` on top. Throws
  // std::runtime_error when it cannot be started.
  ChildProgram(const std::filesystem::path& program, std::vector<std::string> arguments = {},
               const Environment& environment = {});
  // Kills the child (SIGKILL) when it still runs, and reaps it.
  ~ChildProgram();
  ChildProgram(const ChildProgram&) = delete;
  ChildProgram& operator=(const ChildProgram&) = delete;

  pid_t Pid() const { return m_pid; }

  // The exit status (128 + the signal's number when a signal ended it), or
  // nothing when it still runs after `timeoutMs`.
  std::optional<int> WaitForExit(int timeoutMs = kPatienceMs);
  bool Running();
  // Sends a signal (SIGTERM by default).
  void Signal(int signal);

  // Everything the child has written so far.
  std::string Output() const;
  std::string Errors() const;
  // Waits until the child's standard output holds `text`; false after
  // `timeoutMs` or when it ended without writing it.
  bool WaitForOutput(const std::string& text, int timeoutMs = kPatienceMs);
  // The same for its standard error, where its log goes.
  bool WaitForErrors(const std::string& text, int timeoutMs = kPatienceMs);

 private:
  bool WaitForText(const std::function<std::string()>& written, const std::string& text, int timeoutMs);

  pid_t m_pid = -1;
  std::optional<int> m_status;
  std::filesystem::path m_outFile, m_errFile;
};

// Polls `condition` every few milliseconds (without running an event loop)
// until it holds or `timeoutMs` has passed; returns its last answer.
bool PollUntil(const std::function<bool()>& condition, int timeoutMs = kPatienceMs);

}  // namespace velmor::testing
