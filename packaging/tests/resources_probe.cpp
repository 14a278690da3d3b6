// Prints the resources folder the platform layer finds for this program (an
// empty line when it finds none). The installation test copies it to the
// places and names of the suite's programs.
#include <cstdio>

#include "platform/resources_dir.h"

int main() {
  std::printf("%s\n", velmor::platform::ResourcesDir().c_str());
  return 0;
}
