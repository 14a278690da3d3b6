// The suite-wide preferences in the app group, as the input method's
// KivraUserDefaults object offers them (ime/services/KivraUserDefaultsBridge.h on
// this platform): strings and 32-bit integers under text keys, written
// through at once so the other programs of the suite see them.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <variant>

namespace velmor::ime {

inline constexpr char kKeyKivraMainVersionKey[] = "kKeyKivraMainVersion";
inline constexpr char kKeyUserIdKey[] = "kKeyUserId";
inline constexpr char kKeyLastSetKeyboardIdKey[] = "kKeyLastSetKeyboardId";
inline constexpr char kKeyLastSetVCandidatesKey[] = "kKeyLastSetVCandidates";

class AppGroupDefaults {
 public:
  virtual ~AppGroupDefaults() = default;
  virtual std::string getString(const std::string& key, const std::string& defaultValue) = 0;
  virtual void setString(const std::string& key, const std::string& value) = 0;
  // 0 for an absent key; the default only when the store is not available.
  virtual std::int32_t getInt(const std::string& key, std::int32_t defaultValue) = 0;
  virtual void setInt(const std::string& key, std::int32_t value) = 0;
  // The suite's user id ("kKeyUserId"): a random identifier made and stored
  // by the first program that needs it.
  virtual std::string userId();
};

// App-group preferences in memory: for tests, and for an input method whose
// store cannot be made (what is written lives until the process ends).
class MemoryAppGroup final : public AppGroupDefaults {
 public:
  std::string getString(const std::string& key, const std::string& defaultValue) override {
    std::lock_guard lock(m_mutex);
    const auto found = m_values.find(key);
    if (found == m_values.end()) return defaultValue;
    if (const auto* text = std::get_if<std::string>(&found->second)) return *text;
    return defaultValue;
  }
  void setString(const std::string& key, const std::string& value) override {
    std::lock_guard lock(m_mutex);
    m_values[key] = value;
  }
  std::int32_t getInt(const std::string& key, std::int32_t) override {
    std::lock_guard lock(m_mutex);
    const auto found = m_values.find(key);
    if (found == m_values.end()) return 0;
    if (const auto* number = std::get_if<std::int32_t>(&found->second)) return *number;
    return 0;
  }
  void setInt(const std::string& key, std::int32_t value) override {
    std::lock_guard lock(m_mutex);
    m_values[key] = value;
  }
  bool has(const std::string& key) const {
    std::lock_guard lock(m_mutex);
    return m_values.count(key) != 0;
  }

 private:
  mutable std::mutex m_mutex;
  std::map<std::string, std::variant<std::string, std::int32_t>> m_values;
};

}  // namespace velmor::ime
