#include "platform/system_log.h"

#include <syslog.h>

#include <cstdio>
#include <mutex>
#include <string>

#include "platform/executable.h"
#include "platform/settings.h"

namespace velmor::platform {
namespace {

std::mutex g_mutex;
std::string g_identifier;  // openlog keeps the pointer: must outlive the log
bool g_open = false;

void EnsureOpen() {
  if (g_open) return;
  if (g_identifier.empty()) {
    g_identifier = ExecutableFilePath().filename().string();
    if (g_identifier.empty()) g_identifier = "velmor";
  }
  openlog(g_identifier.c_str(), LOG_PID, LOG_USER);
  g_open = true;
}

int Priority(LogLevel level) {
  switch (level) {
    case LogLevel::Debug:
      return LOG_DEBUG;
    case LogLevel::Info:
      return LOG_INFO;
    case LogLevel::Notice:
      return LOG_NOTICE;
    case LogLevel::Warning:
      return LOG_WARNING;
    case LogLevel::Error:
      return LOG_ERR;
    case LogLevel::Critical:
      return LOG_CRIT;
  }
  return LOG_INFO;
}

}  // namespace

void SetLogIdentifier(std::string_view identifier) {
  std::lock_guard lock(g_mutex);
  if (g_open) closelog();
  g_open = false;
  g_identifier = std::string(identifier);
}

void Log(LogLevel level, std::string_view message) {
  std::lock_guard lock(g_mutex);
  EnsureOpen();
  syslog(Priority(level), "%.*s", static_cast<int>(message.size()), message.data());
  if (DebugEnabled())
    std::fprintf(stderr, "%s: %.*s\n", g_identifier.c_str(), static_cast<int>(message.size()), message.data());
}

}  // namespace velmor::platform
