// Test helper: writes "<key>" = 1..count into a suite, one write at a time.
#include <cstdlib>
#include <string>

#include "platform/preferences_suite.h"

int main(int argc, char** argv) {
  if (argc != 4) return 2;
  auto suite = velmor::platform::PreferencesSuite::Open(argv[1]);
  if (!suite) return 3;
  const int count = std::atoi(argv[3]);
  for (int i = 1; i <= count; ++i)
    if (!suite->Set(argv[2], std::int64_t{i})) return 4;
  return 0;
}
