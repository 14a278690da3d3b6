#include "apps/reader/app/ReaderTrace.h"

#include <cstdio>
#include <mutex>

#include "platform/settings.h"

namespace velmor::reader {

void ReaderTrace(const std::string& line) {
  if (!velmor::platform::DebugEnabled()) return;
  // The playback thread and the UI thread both write.
  static std::mutex mutex;
  std::lock_guard lock(mutex);
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

void LogToFile(const wxString& line) { ReaderTrace(line.utf8_string()); }

}  // namespace velmor::reader
