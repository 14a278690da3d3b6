// A container whose record declares more data than the file holds is refused
// without setting the declared amount of memory aside: the pack is read in a
// child process whose address space leaves far less room than the length
// declares (not under the sanitizers, whose shadow memory alone is more).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "apps/manager/fonts/FontInstaller.h"
#include "apps/manager/fonts/tests/font_test_support.h"
#include "testing/test_support.h"

namespace velmor::fonts {
namespace {

using fonts::testing::Crafted;

struct Outcome {
  int status = -1;     // the child's exit status: 0 when AddFontPack answered -1
  std::string errors;  // what it wrote to standard error (its log)
};

// The address space the process uses now, in bytes.
rlim_t AddressSpaceInUse() {
  std::ifstream statm("/proc/self/statm");
  rlim_t pages = 0;
  statm >> pages;
  return pages * static_cast<rlim_t>(sysconf(_SC_PAGESIZE));
}

// Reads the pack in a child process limited to the address space it uses
// now and `roomMiB` more.
Outcome ReadPackWithLittleMemory(const std::string& pack, rlim_t roomMiB) {
  const std::string errors = (velmor::testing::MakeTempDir() / "errors.txt").string();
  const pid_t child = fork();
  if (child == 0) {
    const int fd = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0 || dup2(fd, STDERR_FILENO) < 0) _exit(3);
    const rlim_t limit = AddressSpaceInUse() + (roomMiB << 20);
    const rlimit addressSpace{limit, limit};
    if (setrlimit(RLIMIT_AS, &addressSpace) != 0) _exit(3);
    FontInstaller installer;
    _exit(installer.AddFontPack(pack, true, false) == -1 ? 0 : 1);
  }
  Outcome outcome;
  int status = 0;
  if (child > 0 && waitpid(child, &status, 0) == child)
    outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  outcome.errors = velmor::testing::ReadFile(errors);
  return outcome;
}

TEST(FontPackMemory, ALengthBeyondTheFileIsRefusedBeforeAnyMemoryIsSetAside) {
  // 99,999,999 bytes declared (the largest the field holds), one byte there;
  // the child has 48 MiB to spare.
  const auto pack = Crafted(Crafted::Prefix("P", "", "1"))
                        .Record("99999999", "A.ttf", "1")
                        .Save(velmor::testing::MakeTempDir() / "lying.fpk2");
  const Outcome outcome = ReadPackWithLittleMemory(pack.string(), 48);
  EXPECT_EQ(outcome.status, 0);
  // Refused for its length, not for want of memory.
  EXPECT_NE(outcome.errors.find("Velmor Font Error: FCT009"), std::string::npos) << outcome.errors;
  EXPECT_EQ(outcome.errors.find("bad_alloc"), std::string::npos) << outcome.errors;
}

}  // namespace
}  // namespace velmor::fonts
