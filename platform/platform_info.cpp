/*
 * The system's version and readable name come from the os-release file's NAME=value lines, read
 * afresh into a map at each query.
 */
#include "platform/platform_info.h"

#include <cstdlib>
#include <fstream>
#include <map>

namespace velmor::platform {
namespace {

std::map<std::string, std::string> ReadOsRelease() {
  std::map<std::string, std::string> values;
  const char* override_path = getenv("VELMOR_OS_RELEASE_FILE");  // tests
  std::ifstream in(override_path ? override_path : "/etc/os-release");
  if (!in) in = std::ifstream("/usr/lib/os-release");
  std::string line;
  while (std::getline(in, line)) {
    auto eq = line.find('=');
    if (eq == std::string::npos || line[0] == '#') continue;
    std::string value = line.substr(eq + 1);
    // Strips one matching pair of quotes, so "12" becomes 12; the size test keeps a lone quote
    // from counting as both ends.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
      value = value.substr(1, value.size() - 2);
    values[line.substr(0, eq)] = value;
  }
  return values;
}

}  // namespace

std::string PlatformName() { return "Linux"; }

std::string OsVersion() {
  auto v = ReadOsRelease();
  // Indexing adds an empty entry for an absent key, so absent and empty values fall through alike.
  if (!v["VERSION_ID"].empty()) return v["VERSION_ID"];
  if (!v["VERSION"].empty()) return v["VERSION"];
  return "unknown";
}

std::string OsPrettyName() {
  auto v = ReadOsRelease();
  return v["PRETTY_NAME"].empty() ? "Linux" : v["PRETTY_NAME"];
}

}  // namespace velmor::platform
