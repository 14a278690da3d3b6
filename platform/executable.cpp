/*
 * Asks procfs for the running binary's path; a failed link read gives an empty one.
 */
#include "platform/executable.h"

#include <system_error>

namespace velmor::platform {

std::filesystem::path ExecutableFilePath() {
  std::error_code ec;
  auto p = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return {};
  return p;
}

}  // namespace velmor::platform
