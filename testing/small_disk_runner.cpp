// Runs a program with a small file system of its own, so that a test can fill
// a disk for real without touching the machine's: enters a private mount
// namespace (and, when not root, a user namespace first, which needs no
// privilege), mounts a tmpfs of the given size on the folder and executes the
// program there. The mount is seen by the program alone and goes with it.
// Exits with 77 and the reason on standard error when the kernel does not
// allow it.
//   velmor_small_disk KILOBYTES FOLDER PROGRAM [ARGUMENTS...]
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr int kCannot = 77;

int Cannot(const std::string& what) {
  std::fprintf(stderr, "velmor_small_disk: cannot %s: %s\n", what.c_str(), std::strerror(errno));
  return kCannot;
}

bool WriteProcFile(const char* path, const std::string& text) {
  const int fd = open(path, O_WRONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool written = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  close(fd);
  return written;
}

// A user namespace in which this process keeps its own user and group ids
// (so the files it makes are its own) and holds the capabilities a mount
// needs until it executes the program.
bool EnterUserNamespace() {
  const uid_t uid = getuid();
  const gid_t gid = getgid();
  if (unshare(CLONE_NEWUSER) != 0) return false;
  return WriteProcFile("/proc/self/setgroups", "deny") &&
         WriteProcFile("/proc/self/uid_map", std::to_string(uid) + " " + std::to_string(uid) + " 1") &&
         WriteProcFile("/proc/self/gid_map", std::to_string(gid) + " " + std::to_string(gid) + " 1");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: velmor_small_disk KILOBYTES FOLDER PROGRAM [ARGUMENTS...]\n");
    return 2;
  }
  const long kilobytes = std::strtol(argv[1], nullptr, 10);
  const char* folder = argv[2];
  if (kilobytes <= 0) {
    std::fprintf(stderr, "velmor_small_disk: bad size %s\n", argv[1]);
    return 2;
  }
  // Root enters a mount namespace directly; without the privilege for it
  // (a normal user, or root in a container) a user namespace gives it.
  if (geteuid() != 0 || unshare(CLONE_NEWNS) != 0) {
    if (!EnterUserNamespace()) return Cannot("enter a user namespace");
    if (unshare(CLONE_NEWNS) != 0) return Cannot("enter a mount namespace");
  }
  // Nothing mounted here may reach the machine's own mount table.
  if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return Cannot("make the mounts private");
  const std::string options = "size=" + std::to_string(kilobytes) + "k,mode=0700";
  if (mount("velmor-small-disk", folder, "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0)
    return Cannot(std::string("mount a tmpfs on ") + folder);
  execv(argv[3], argv + 3);
  std::fprintf(stderr, "velmor_small_disk: cannot run %s: %s\n", argv[3], std::strerror(errno));
  return 127;
}
