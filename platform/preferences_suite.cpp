#include "platform/preferences_suite.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <limits>
#include <mutex>
#include <sstream>
#include <utility>
#include <vector>

#include "platform/platform_log.h"
#include "platform/private_dir.h"
#include "platform/settings.h"

namespace velmor::platform {
namespace fs = std::filesystem;
namespace {

bool ValidSuiteName(std::string_view name) {
  if (name.empty() || name.size() > 200 || name.front() == '.') return false;
  for (char c : name)
    if (c == '/' || c == '\0') return false;
  return true;
}

// A JSON number as an integer value (a fraction cut toward zero); nothing
// for a number that no 64-bit integer holds, which is a damaged value.
std::optional<PreferenceValue> IntegerFromJson(const nlohmann::json& v) {
  if (v.is_number_unsigned()) {
    const std::uint64_t u = v.get<std::uint64_t>();
    if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return std::nullopt;
    return PreferenceValue(static_cast<std::int64_t>(u));
  }
  if (v.is_number_integer()) return PreferenceValue(v.get<std::int64_t>());
  const double d = std::trunc(v.get<double>());
  // -2^63 is the least 64-bit integer; 2^63 the first double above them all.
  if (!(d >= -9223372036854775808.0 && d < 9223372036854775808.0)) return std::nullopt;
  return PreferenceValue(static_cast<std::int64_t>(d));
}

// The value as one of the suite's types; nothing for other JSON types and
// damaged values, which read as absent (and are kept on rewrite).
std::optional<PreferenceValue> FromJson(const nlohmann::json& v) {
  if (v.is_string()) return PreferenceValue(v.get<std::string>());
  if (v.is_boolean()) return PreferenceValue(v.get<bool>());
  if (v.is_number()) return IntegerFromJson(v);
  return std::nullopt;
}

nlohmann::json ToJson(const PreferenceValue& value) {
  return std::visit([](const auto& v) { return nlohmann::json(v); }, value);
}

// Holds an flock on the suite's lock file for its lifetime.
class FileLock {
 public:
  FileLock(const fs::path& path, int operation) {
    m_fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (m_fd < 0) return;
    while (::flock(m_fd, operation) != 0) {
      if (errno != EINTR) {
        ::close(m_fd);
        m_fd = -1;
        return;
      }
    }
  }
  ~FileLock() {
    if (m_fd >= 0) ::close(m_fd);  // closing releases the lock
  }
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  bool held() const { return m_fd >= 0; }

 private:
  int m_fd = -1;
};

bool WriteAll(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

// Writes the document to a temporary file beside `file`, makes it durable and
// renames it over `file`.
bool ReplaceFile(const fs::path& file, const nlohmann::json& doc) {
  const std::string text = doc.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
  std::string tmp = file.string() + ".tmp-XXXXXX";
  int fd = ::mkstemp(tmp.data());
  if (fd < 0) return false;
  bool ok = WriteAll(fd, text) && ::fsync(fd) == 0;
  ok = (::close(fd) == 0) && ok;
  if (ok) ok = ::rename(tmp.c_str(), file.c_str()) == 0;
  if (!ok) {
    ::unlink(tmp.c_str());
    return false;
  }
  int dir = ::open(file.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return true;
}

// The file's document: an object (empty when there is no file), or
// discarded when the file is not a JSON object.
nlohmann::json ReadDocument(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return nlohmann::json::object();
  std::ostringstream s;
  s << in.rdbuf();
  auto doc = nlohmann::json::parse(s.str(), nullptr, /*allow_exceptions=*/false);
  if (doc.is_object()) return doc;
  return nlohmann::json::value_t::discarded;
}

// Moves a damaged `file` to the first free name "<file>.damaged",
// "<file>.damaged-2", ...; never over an existing one. The new name, or none
// (errno set).
std::optional<fs::path> SetAside(const fs::path& file) {
  for (int n = 1; n <= 1000; ++n) {
    const fs::path keptAs = file.string() + ".damaged" + (n == 1 ? std::string() : "-" + std::to_string(n));
    if (::renameat2(AT_FDCWD, file.c_str(), AT_FDCWD, keptAs.c_str(), RENAME_NOREPLACE) == 0) return keptAs;
    if (errno != EEXIST) return std::nullopt;
  }
  return std::nullopt;
}

// The process's damaged-file notices: the handler, and those told before it.
class DamageNotices {
 public:
  void Set(DamagedPreferencesNotice notice) {
    std::vector<std::pair<fs::path, fs::path>> waiting;
    {
      std::lock_guard lock(m_mutex);
      m_notice = std::move(notice);
      if (m_notice) waiting.swap(m_waiting);
    }
    for (const auto& [file, keptAs] : waiting) Tell(file, keptAs);
  }
  void Tell(const fs::path& file, const fs::path& keptAs) {
    DamagedPreferencesNotice notice;
    {
      std::lock_guard lock(m_mutex);
      if (!m_notice) {
        m_waiting.emplace_back(file, keptAs);
        return;
      }
      notice = m_notice;
    }
    notice(file, keptAs);
  }

 private:
  std::mutex m_mutex;
  DamagedPreferencesNotice m_notice;
  std::vector<std::pair<fs::path, fs::path>> m_waiting;
};

DamageNotices& Notices() {
  static DamageNotices notices;
  return notices;
}

}  // namespace

void SetDamagedPreferencesNotice(DamagedPreferencesNotice notice) { Notices().Set(std::move(notice)); }

std::unique_ptr<PreferencesSuite> PreferencesSuite::Open(std::string_view suiteName) {
  if (!ValidSuiteName(suiteName)) return nullptr;
  const std::string dir = ConfigDir();
  if (dir.empty()) return nullptr;
  std::error_code ec;
  if (!MakePrivateFolders(dir, dir, ec)) return nullptr;
  std::unique_ptr<PreferencesSuite> suite(new PreferencesSuite(fs::path(dir) / (std::string(suiteName) + ".json")));
  // A file an earlier version left open to others is closed now; new ones
  // are made 0600 (mkstemp, the lock's open).
  MakeFilePrivate(suite->m_file);
  MakeFilePrivate(suite->m_lock);
  return suite;
}

PreferencesSuite::PreferencesSuite(fs::path file) : m_file(std::move(file)), m_lock(m_file.string() + ".lock") {}

nlohmann::json PreferencesSuite::Load() const {
  auto doc = ReadDocument(m_file);
  if (doc.is_object()) return doc;
  // Damaged: set aside under the lock (unless another copy just did).
  FileLock lock(m_lock, LOCK_EX);
  if (!lock.held()) return nlohmann::json::object();
  return LoadSettingAsideDamage();
}

nlohmann::json PreferencesSuite::LoadSettingAsideDamage() const {
  auto doc = ReadDocument(m_file);
  if (doc.is_object()) return doc;
  // Kept rather than overwritten, so nothing in it is lost for good.
  if (const auto keptAs = SetAside(m_file)) {
    log::Error(kPlatformLog, "Preferences file " + m_file.string() + " was unreadable; kept as " + keptAs->string());
    Notices().Tell(m_file, *keptAs);
  } else {
    log::Error(kPlatformLog, "Preferences file " + m_file.string() +
                                 " is unreadable and cannot be set aside: " + std::strerror(errno));
  }
  return nlohmann::json::object();
}

std::optional<PreferenceValue> PreferencesSuite::Get(std::string_view key) const {
  nlohmann::json doc = Load();
  if (!doc.is_object()) return std::nullopt;
  auto it = doc.find(std::string(key));
  if (it == doc.end()) return std::nullopt;
  return FromJson(*it);
}

std::map<std::string, PreferenceValue> PreferencesSuite::GetAll() const {
  std::map<std::string, PreferenceValue> all;
  nlohmann::json doc = Load();
  if (!doc.is_object()) return all;
  for (auto it = doc.begin(); it != doc.end(); ++it)
    if (auto v = FromJson(it.value())) all.emplace(it.key(), *v);
  return all;
}

std::optional<PreferenceValue> PreferencesSuite::Transaction::Get(std::string_view key) const {
  auto it = m_doc.find(std::string(key));
  if (it == m_doc.end()) return std::nullopt;
  return FromJson(*it);
}

void PreferencesSuite::Transaction::Set(std::string_view key, const PreferenceValue& value) {
  m_doc[std::string(key)] = ToJson(value);
}

void PreferencesSuite::Transaction::Remove(std::string_view key) { m_doc.erase(std::string(key)); }

bool PreferencesSuite::Update(const std::function<void(Transaction&)>& change) {
  FileLock lock(m_lock, LOCK_EX);
  if (!lock.held()) {
    log::Error(kPlatformLog, "Cannot lock preferences " + m_file.string() + ": " + std::strerror(errno));
    return false;
  }
  nlohmann::json doc = LoadSettingAsideDamage();
  Transaction t(doc);
  change(t);
  if (!ReplaceFile(m_file, doc)) {
    log::Error(kPlatformLog, "Cannot write preferences " + m_file.string() + ": " + std::strerror(errno));
    return false;
  }
  return true;
}

bool PreferencesSuite::Set(std::string_view key, const PreferenceValue& value) {
  return Update([&](Transaction& t) { t.Set(key, value); });
}

bool PreferencesSuite::Remove(std::string_view key) {
  return Update([&](Transaction& t) { t.Remove(key); });
}

}  // namespace velmor::platform
