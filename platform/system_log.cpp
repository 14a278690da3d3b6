/*
 * Writes the suite's log lines to syslog, to standard error or to both. InstallSystemLog settles
 * the identifier, reads the settings and hands the log a sink built from them; from then on the
 * lines arrive at the sink's write(). The sink's targets are fixed when it is made, so changing
 * them takes another install.
 */
#include "platform/system_log.h"

#include <syslog.h>

#include <cstdio>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "platform/executable.h"
#include "platform/settings.h"
#include "shared/log/Log.h"

namespace velmor::platform {
namespace {

// openlog keeps the pointer it is given: every identifier the log was opened
// under stays for the life of the process (a program installs its log once,
// tests a few times).
const char* LastingIdentifier(const std::string& identifier) {
  static std::mutex mutex;
  static std::set<std::string> identifiers;
  std::lock_guard lock(mutex);
  // A repeated identifier yields the element already there, and a set never moves its elements, so
  // pointers given out earlier stay good as more are added.
  return identifiers.insert(identifier).first->c_str();
}

std::vector<std::string> CategoryList(const std::string& text) {
  std::vector<std::string> names;
  std::string name;
  // The added comma closes the last name: "net, ui," gives "net" and "ui", and empty entries are
  // dropped.
  for (const char c : text + ",") {
    if (c == ',') {
      if (!name.empty()) names.push_back(name);
      name.clear();
    } else if (c != ' ') {
      name.push_back(c);
    }
  }
  return names;
}

int Priority(log::Level level) {
  switch (level) {
    case log::Level::Debug:
      return LOG_DEBUG;
    case log::Level::Info:
      return LOG_INFO;
    case log::Level::Notice:
      return LOG_NOTICE;
    case log::Level::Warning:
      return LOG_WARNING;
    case log::Level::Error:
      return LOG_ERR;
    case log::Level::Critical:
      return LOG_CRIT;
  }
  return LOG_INFO;
}

// The log calls write() one line at a time, under its own lock.
class SystemLogSink final : public log::Sink {
 public:
  SystemLogSink(const std::string& identifier, bool toSystemLog, bool toStandardError)
      : m_identifier(LastingIdentifier(identifier)), m_toSystemLog(toSystemLog), m_toStandardError(toStandardError) {
    if (m_toSystemLog) openlog(m_identifier, LOG_PID, LOG_USER);
  }

  void write(const log::Category& category, log::Level level, std::string_view message) override {
    const std::string_view name = category.name();
    // The views need not end in a zero byte, so "%.*s" gets their lengths, which it takes as int.
    const int nameLength = static_cast<int>(name.size());
    const int messageLength = static_cast<int>(message.size());
    if (m_toSystemLog) syslog(Priority(level), "[%.*s] %.*s", nameLength, name.data(), messageLength, message.data());
    if (m_toStandardError) {
      std::fprintf(stderr, "%s: [%.*s] %.*s\n", m_identifier, nameLength, name.data(), messageLength, message.data());
      std::fflush(stderr);
    }
  }

 private:
  const char* m_identifier;
  bool m_toSystemLog;
  bool m_toStandardError;
};

}  // namespace

void InstallSystemLog(std::string_view identifier) {
  std::string name(identifier);
  // The file name of the executable comes next, then a fixed name, so the identifier is never
  // empty.
  if (name.empty()) name = ExecutableFilePath().filename().string();
  if (name.empty()) name = "velmor";
  const bool debug = DebugEnabled();
  const bool standardErrorOnly = SettingOn("LOG_STDERR");
  log::Setup setup;
  setup.debug = debug;
  setup.debugCategories = CategoryList(SettingOr("DEBUG_CATEGORIES", ""));
  // Debug alone writes to both targets, LOG_STDERR to standard error only, neither to syslog only.
  setup.sink = std::make_shared<SystemLogSink>(name, !standardErrorOnly, debug || standardErrorOnly);
  log::Install(std::move(setup));
}

}  // namespace velmor::platform
