// The suite-wide preferences in the app group's preferences suite, as the
// programs read and write them: strings and 32-bit integers under text keys.
// KivraUserDefaults (KivraUserDefaults.h) is the store on the shared suite;
// the input method reaches it through the plain functions of
// ime/services/KivraUserDefaultsBridge.h. MemoryAppGroup keeps the values in
// memory, for tests and for an input method whose store cannot be made.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <variant>

namespace velmor::support {

// App-group keys that cross between programs.
inline constexpr char kKeyKivraMainVersion[] = "kKeyKivraMainVersion";
inline constexpr char kKeyUserId[] = "kKeyUserId";
inline constexpr char kKeyLastSetKeyboardId[] = "kKeyLastSetKeyboardId";
inline constexpr char kKeyLastSetVCandidates[] = "kKeyLastSetVCandidates";
inline constexpr char kKeyLastSetDarkMode[] = "kKeyLastSetDarkMode";
inline constexpr char kKeyLastLoggedKbdLayout[] = "kKeyLastLoggedKbdLayout";
inline constexpr char kKeyLastLoggedDarkMode[] = "kKeyLastLoggedDarkMode";
inline constexpr char kKeyLastLoggedVerticalCandidates[] = "kKeyLastLoggedVerticalCandidates";
inline constexpr char kKeyLastHeartbeatPrefix[] = "kKeyLastHeartbeat_";
inline constexpr char kKeyPendingActivityBatch[] = "pending_activity_batch";

class AppGroupDefaults {
 public:
  virtual ~AppGroupDefaults() = default;
  // The string under the key; `defaultValue` for an absent key.
  virtual std::string GetUserDefaultString(const std::string& key, const std::string& defaultValue) const = 0;
  // Every write reaches the suite before the call returns.
  virtual void SetUserDefaultString(const std::string& key, const std::string& value) = 0;
  // 0 for an absent key; `defaultValue` only when the store is not available.
  virtual std::int32_t GetUserDefaultInt(const std::string& key, std::int32_t defaultValue) const = 0;
  virtual void SetUserDefaultInt(const std::string& key, std::int32_t value) = 0;

  // One read-modify-write of the string under `key`: `change` receives the
  // stored string (or `defaultValue`, read as GetUserDefaultString would) and
  // returns the string to store. False when the write did not take. A store
  // that other writers share makes it one step they cannot interleave with;
  // this form reads, then writes.
  virtual bool UpdateUserDefaultString(const std::string& key, const std::string& defaultValue,
                                       const std::function<std::string(const std::string&)>& change) {
    SetUserDefaultString(key, change(GetUserDefaultString(key, defaultValue)));
    return true;
  }
};

// The app group's preferences in memory (what is written lives until the
// process ends).
class MemoryAppGroup final : public AppGroupDefaults {
 public:
  std::string GetUserDefaultString(const std::string& key, const std::string& defaultValue) const override {
    std::lock_guard lock(m_mutex);
    const auto found = m_values.find(key);
    if (found == m_values.end()) return defaultValue;
    if (const auto* text = std::get_if<std::string>(&found->second)) return *text;
    return defaultValue;
  }
  void SetUserDefaultString(const std::string& key, const std::string& value) override {
    std::lock_guard lock(m_mutex);
    m_values[key] = value;
  }
  std::int32_t GetUserDefaultInt(const std::string& key, std::int32_t) const override {
    std::lock_guard lock(m_mutex);
    const auto found = m_values.find(key);
    if (found == m_values.end()) return 0;
    if (const auto* number = std::get_if<std::int32_t>(&found->second)) return *number;
    return 0;
  }
  void SetUserDefaultInt(const std::string& key, std::int32_t value) override {
    std::lock_guard lock(m_mutex);
    m_values[key] = value;
  }
  bool UpdateUserDefaultString(const std::string& key, const std::string& defaultValue,
                               const std::function<std::string(const std::string&)>& change) override {
    std::lock_guard lock(m_mutex);
    const auto found = m_values.find(key);
    const std::string* text = found == m_values.end() ? nullptr : std::get_if<std::string>(&found->second);
    m_values[key] = change(text ? *text : defaultValue);
    return true;
  }
  bool has(const std::string& key) const {
    std::lock_guard lock(m_mutex);
    return m_values.count(key) != 0;
  }

 private:
  mutable std::mutex m_mutex;
  std::map<std::string, std::variant<std::string, std::int32_t>> m_values;
};

}  // namespace velmor::support
