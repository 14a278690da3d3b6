// A named preferences suite shared by the suite's programs: one JSON file per
// suite, $XDG_CONFIG_HOME/velmor/<suite>.json, holding typed values (string,
// integer, boolean).
//
// Every write re-reads the file, changes what it was asked to change and
// replaces the file atomically (temporary file, fsync, rename) while holding
// an exclusive flock on "<suite>.json.lock", so several processes and threads
// can write different keys at once and none loses another's value. Every read
// loads the latest file. Values of other JSON types that some other writer
// left, and numbers that no 64-bit integer holds (a fraction is cut toward
// zero), are kept on rewrite but read as absent.
//
// A file that is not a JSON object (damaged) is set aside at the first read
// or write that finds it, under a name of its own ("<suite>.json.damaged",
// then "<suite>.json.damaged-2", ...: an earlier copy is never overwritten),
// and the suite starts again empty. The program is told through the notice
// below, once per copy set aside.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace velmor::platform {

using PreferenceValue = std::variant<std::string, std::int64_t, bool>;

// Called with a damaged preferences file and the name it is now kept under,
// on the thread that found it. Notices that came before a handler was set
// are given to it when it is set. Null: notices are kept for a later
// handler.
using DamagedPreferencesNotice =
    std::function<void(const std::filesystem::path& file, const std::filesystem::path& keptAs)>;
void SetDamagedPreferencesNotice(DamagedPreferencesNotice notice);

class PreferencesSuite {
 public:
  // Null for a name that cannot name a suite (empty, ".", "..", starting with
  // ".", holding "/" or a NUL) or when no configuration folder is known.
  static std::unique_ptr<PreferencesSuite> Open(std::string_view suiteName);

  std::optional<PreferenceValue> Get(std::string_view key) const;
  std::map<std::string, PreferenceValue> GetAll() const;

  // Each returns true when the change reached the disk.
  bool Set(std::string_view key, const PreferenceValue& value);
  bool Remove(std::string_view key);

  // A read-modify-write under the suite's exclusive lock: `change` sees the
  // latest values, and what it leaves is written back before other writers
  // (in this or another process) may proceed.
  class Transaction {
   public:
    std::optional<PreferenceValue> Get(std::string_view key) const;
    void Set(std::string_view key, const PreferenceValue& value);
    void Remove(std::string_view key);

   private:
    friend class PreferencesSuite;
    explicit Transaction(nlohmann::json& doc) : m_doc(doc) {}
    nlohmann::json& m_doc;
  };
  bool Update(const std::function<void(Transaction&)>& change);

  const std::filesystem::path& FilePath() const { return m_file; }

 private:
  explicit PreferencesSuite(std::filesystem::path file);
  nlohmann::json Load() const;
  // Load(), with a damaged file set aside (the caller holds the lock).
  nlohmann::json LoadSettingAsideDamage() const;

  std::filesystem::path m_file;
  std::filesystem::path m_lock;
};

}  // namespace velmor::platform
