#include "ime/log/InputMethodLog.h"

#include <cstdio>
#include <string>

namespace velmor::ime {
namespace {

bool DefaultEnabled(LogType type) { return type != LogType::Debug; }

void DefaultWrite(LogType, std::string_view line) {
  std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
}

LogBackend g_backend{DefaultEnabled, DefaultWrite};

void Write(std::string_view message, std::string_view tag, LogType type) {
  if (!LogEnabled(type)) return;
  if (tag.empty()) {
    g_backend.write(type, message);
    return;
  }
  std::string line;
  line.reserve(tag.size() + message.size() + 3);
  line.append("[").append(tag).append("] ").append(message);
  g_backend.write(type, line);
}

}  // namespace

void SetLogBackend(const LogBackend& backend) {
  g_backend.enabled = backend.enabled ? backend.enabled : DefaultEnabled;
  g_backend.write = backend.write ? backend.write : DefaultWrite;
}

bool LogEnabled(LogType type) { return g_backend.enabled(type); }

LogType LogTypeFromInt(int type) {
  switch (type) {
    case 1:
      return LogType::Info;
    case 2:
      return LogType::Default;
    case 3:
      return LogType::Error;
    case 4:
      return LogType::Fault;
    default:
      return LogType::Debug;
  }
}

void LogObjC(std::string_view message, std::string_view tag, LogType type) { Write(message, tag, type); }

void LogCPP(const char* message, const char* tag, int type) {
  Write(message ? std::string_view(message) : std::string_view(), tag ? std::string_view(tag) : std::string_view(),
        LogTypeFromInt(type));
}

void Log(std::string_view message, std::string_view tag, LogType type) { Write(message, tag, type); }

}  // namespace velmor::ime
