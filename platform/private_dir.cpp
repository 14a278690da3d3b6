/*
 * Keeps files and folders to the effective user in two ways. The runtime folder is refused, by
 * exception, unless IsPrivateFolder accepts it, and temporary folders are made inside it. Paths
 * given to MakePrivateFolders and MakeFilePrivate are instead corrected through CloseToOthers,
 * which skips what the user does not own.
 */
#include "platform/private_dir.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace velmor::platform {
namespace fs = std::filesystem;

namespace {
std::runtime_error Failure(const std::string& what, const fs::path& path) {
  return std::runtime_error(what + ": " + path.string() + ": " + std::strerror(errno));
}

fs::path WithoutTrailingSlash(const fs::path& path) {
  // Normalising leaves "/a/b/" with an empty last part, which parent_path drops to give "/a/b";
  // the root "/" has no relative part and stays.
  fs::path normal = path.lexically_normal();
  if (normal.filename().empty() && normal.has_relative_path()) normal = normal.parent_path();
  return normal;
}

// Group and world bits off `path` when it is a `type` (S_IFDIR, S_IFREG) of
// this user; a symbolic link is left alone.
void CloseToOthers(const fs::path& path, mode_t type) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0 || (st.st_mode & S_IFMT) != type) return;
  if (st.st_uid != ::geteuid() || (st.st_mode & 077) == 0) return;
  ::chmod(path.c_str(), st.st_mode & 07700);
}
}  // namespace

bool IsPrivateFolder(const fs::path& folder, std::string* why) {
  struct stat st {};
  auto refuse = [why](const char* reason) {
    if (why) *why = reason;
    return false;
  };
  if (::lstat(folder.c_str(), &st) != 0) return refuse("missing");
  if (!S_ISDIR(st.st_mode)) return refuse("not a folder");
  if (st.st_uid != ::geteuid()) return refuse("owned by another user");
  if ((st.st_mode & 077) != 0) return refuse("open to other users");
  return true;
}

fs::path PrivateRuntimeDir() {
  fs::path folder;
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime) {
    folder = fs::path(runtime) / "velmor";
  } else {
    const char* tmp = std::getenv("TMPDIR");
    folder = fs::path(tmp && *tmp ? tmp : "/tmp") / ("velmor-" + std::to_string(::geteuid()));
  }
  // An existing entry is no failure here, as mkdir does not tell whose it is; the check after it
  // decides.
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) throw Failure("Cannot create private folder", folder);
  std::string why;
  if (!IsPrivateFolder(folder, &why))
    throw std::runtime_error("Refusing private folder " + folder.string() + ": " + why);
  return folder;
}

fs::path MakePrivateTempDir(const std::string& stem) {
  std::string templ = (PrivateRuntimeDir() / (stem + "-" + std::to_string(::getpid()) + "-XXXXXX")).string();
  if (!::mkdtemp(templ.data())) throw Failure("Cannot create private folder", templ);
  return templ;
}

fs::path CreatePrivateFile(const fs::path& folder, const std::string& prefix, const std::string& suffix) {
  // The suffix length tells mkstemps where the X's end; it fills them in place, so templ ends as
  // the real name.
  std::string templ = (folder / (prefix + "XXXXXX" + suffix)).string();
  // mkstemps opens with O_CREAT|O_EXCL and mode 0600; the folder is private.
  const int fd = ::mkstemps(templ.data(), static_cast<int>(suffix.size()));
  if (fd < 0) throw Failure("Cannot create private file", templ);
  ::close(fd);
  return templ;
}

bool MakePrivateFolders(const fs::path& folder, const fs::path& top, std::error_code& ec) {
  ec.clear();
  fs::path made;
  for (const auto& part : folder) {
    made /= part;
    if (::mkdir(made.c_str(), 0700) != 0 && errno != EEXIST) {
      ec.assign(errno, std::generic_category());
      return false;
    }
  }
  const fs::path last = WithoutTrailingSlash(top);
  // Ends at top, at the root (its own parent) or, for a relative path, at an empty one. Paths are
  // compared as text, so top must be spelled as folder's own beginning, or the walk goes on above
  // it.
  for (fs::path at = WithoutTrailingSlash(folder); !at.empty(); at = at.parent_path()) {
    CloseToOthers(at, S_IFDIR);
    if (at == last || at == at.parent_path()) break;
  }
  if (!fs::is_directory(folder, ec)) {
    // A plain file in the last place passes mkdir as EEXIST and gives is_directory no error, so
    // one is supplied.
    if (!ec) ec = std::make_error_code(std::errc::not_a_directory);
    return false;
  }
  return true;
}

void MakeFilePrivate(const fs::path& file) { CloseToOthers(file, S_IFREG); }

}  // namespace velmor::platform
