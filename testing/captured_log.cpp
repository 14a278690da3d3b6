/*
 * Puts a recording sink in place of the process's log for as long as the object lives. The
 * constructor keeps the setup that was replaced and the destructor installs it again, so nested
 * captures must end in reverse order. The reading methods work on a copy of the lines recorded so
 * far.
 */
#include "testing/captured_log.h"

#include <functional>
#include <mutex>
#include <utility>

namespace velmor::testing {

// The mutex lets threads write while a test reads. Category and message are copied into strings,
// since a view need not outlive the call.
class CapturedLog::Recorder final : public log::Sink {
 public:
  void write(const log::Category& category, log::Level level, std::string_view message) override {
    std::lock_guard lock(m_mutex);
    m_lines.push_back({std::string(category.name()), level, std::string(message)});
  }
  std::vector<Line> lines() const {
    std::lock_guard lock(m_mutex);
    return m_lines;
  }

 private:
  mutable std::mutex m_mutex;
  std::vector<Line> m_lines;
};

CapturedLog::CapturedLog(bool debug, std::vector<std::string> debugCategories)
    : m_recorder(std::make_shared<Recorder>()) {
  log::Setup setup;
  // The sink is shared: the log writes to it while this object reads from it.
  setup.sink = m_recorder;
  setup.debug = debug;
  setup.debugCategories = std::move(debugCategories);
  m_previous = log::Install(std::move(setup));
}

CapturedLog::~CapturedLog() { log::Install(std::move(m_previous)); }

std::vector<CapturedLog::Line> CapturedLog::Lines() const { return m_recorder->lines(); }

std::string CapturedLog::Joined(const std::function<bool(log::Level)>& chosen) const {
  std::string text;
  for (const Line& line : Lines())
    if (chosen(line.level)) text += line.message + "\n";
  return text;
}

std::string CapturedLog::Text() const {
  return Joined([](log::Level) { return true; });
}

std::string CapturedLog::Text(log::Level level) const {
  return Joined([level](log::Level other) { return other == level; });
}

std::string CapturedLog::Notes() const {
  // Relies on the order of the levels: Warning is the boundary, so each line falls in either Notes
  // or Problems.
  return Joined([](log::Level level) { return level < log::Level::Warning; });
}

std::string CapturedLog::Problems() const {
  return Joined([](log::Level level) { return level >= log::Level::Warning; });
}

bool CapturedLog::Contains(const std::string& part) const {
  for (const Line& line : Lines())
    if (line.message.find(part) != std::string::npos) return true;
  return false;
}

}  // namespace velmor::testing
