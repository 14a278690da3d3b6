#include "apps/manager/console/ConsoleVersion.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <vector>

#include "platform/platform_info.h"

namespace velmor::console {

namespace {

// The parts between the dots; "\." stays a dot inside its part. A trailing
// dot gives a last, empty part; the empty text gives no part at all.
std::vector<std::string> SplitAtDots(const std::string& text) {
  std::vector<std::string> parts;
  std::string current;
  char previous = '\0';
  for (const char c : text) {
    if (c == '.' && previous == '\\') {
      current.back() = '.';
    } else if (c == '.') {
      parts.push_back(current);
      current.clear();
    } else {
      current += c;
    }
    previous = c;
  }
  if (!current.empty() || previous == '.') parts.push_back(current);
  return parts;
}

// The part's base-10 value, or 0 when the whole part is not one number.
long long PartValue(const std::string& part) {
  if (part.empty()) return 0;
  errno = 0;
  char* end = nullptr;
  const long long value = std::strtoll(part.c_str(), &end, 10);
  if (errno == ERANGE || end == part.c_str() || *end != '\0') return 0;
  return value;
}

}  // namespace

std::string GetSuiteVersion() { return VELMOR_SUITE_VERSION; }

std::string GetOsVersionString() { return "Linux " + velmor::platform::OsVersion(); }

bool IsVersionNewerOrEqual(const std::string& current, const std::string& version) {
  std::vector<std::string> ours = SplitAtDots(current);
  std::vector<std::string> theirs = SplitAtDots(version);
  const std::size_t n = std::max<std::size_t>({3, ours.size(), theirs.size()});
  ours.resize(n, "0");
  theirs.resize(n, "0");
  for (std::size_t i = 0; i < n; ++i) {
    const long long a = PartValue(ours[i]);
    const long long b = PartValue(theirs[i]);
    if (a != b) return a > b;
  }
  return true;
}

}  // namespace velmor::console
