/*
 * Reads a file in two steps. ResolveRegularFile turns a path into a real name with its size,
 * device and inode; ReadResolvedFile later opens that name and compares device and inode before it
 * reads. The caller carries the ResolvedFile from one to the other.
 */
#include "platform/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <stdexcept>

namespace velmor::platform {

namespace {

std::string KindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a named pipe";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a file";
}

std::runtime_error CannotOpen(const std::string& why) {
  return std::runtime_error("Failed to open file for reading: " + why);
}

struct Closer {
  int fd;
  ~Closer() { ::close(fd); }
};

}  // namespace

ResolvedFile ResolveRegularFile(const std::filesystem::path& path) {
  // Given a null buffer, realpath allocates the result with malloc, so free must release it.
  std::unique_ptr<char, decltype(&std::free)> real(::realpath(path.c_str(), nullptr), &std::free);
  if (!real) throw CannotOpen(std::strerror(errno));
  struct stat st {};
  if (::stat(real.get(), &st) != 0) throw CannotOpen(std::strerror(errno));
  if (!S_ISREG(st.st_mode))
    throw std::runtime_error(std::string(real.get()) + " is " + KindOf(st.st_mode) + ", not a regular file");
  ResolvedFile file;
  file.path = real.get();
  file.size = static_cast<std::uintmax_t>(st.st_size);
  file.device = st.st_dev;
  file.inode = st.st_ino;
  return file;
}

std::string ReadResolvedFile(const ResolvedFile& file, std::uintmax_t limit) {
  // No link followed, no wait for a writer should a pipe have taken the
  // file's place.
  const int fd = ::open(file.path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) throw CannotOpen(std::strerror(errno));
  // Closes the descriptor on the throws below as well as on return.
  const Closer closer{fd};
  struct stat st {};
  // Asks about the open descriptor, not the name, so the answer holds for the very file that is
  // read below.
  if (::fstat(fd, &st) != 0) throw CannotOpen(std::strerror(errno));
  if (!S_ISREG(st.st_mode) || st.st_dev != file.device || st.st_ino != file.inode)
    throw std::runtime_error(file.path.string() + " was replaced after it was chosen");
  // Checked before the buffer is sized, so a file already too large costs no memory.
  if (static_cast<std::uintmax_t>(st.st_size) > limit)
    throw std::runtime_error(file.path.string() + " is larger than " + std::to_string(limit) + " bytes");
  std::string bytes;
  bytes.resize(static_cast<std::size_t>(st.st_size));
  std::size_t done = 0;
  // The size found above only sets the first buffer. With a limit of 10 and a file of 10 bytes,
  // the full buffer grows to 11: end of file then gives 10 bytes back, while an eleventh byte
  // throws.
  for (;;) {
    // One byte more than the limit allows tells a file that grew meanwhile.
    if (done == bytes.size()) {
      if (done > limit)
        throw std::runtime_error(file.path.string() + " is larger than " + std::to_string(limit) + " bytes");
      bytes.resize(std::min<std::uintmax_t>(limit + 1, done + 65536));
    }
    const ssize_t got = ::read(fd, bytes.data() + done, bytes.size() - done);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) throw CannotOpen(std::strerror(errno));
    if (got == 0) break;
    done += static_cast<std::size_t>(got);
  }
  bytes.resize(done);
  return bytes;
}

}  // namespace velmor::platform
