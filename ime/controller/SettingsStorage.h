// The input method's standard preferences as the controller sees them: typed
// values under text keys. The platform's implementation is a preferences
// suite (ime/services/PreferencesSuiteStorage.h); tests use MemorySettingsStorage.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace velmor::ime {

using SettingValue = std::variant<std::string, std::int64_t, bool>;

class SettingsStorage {
 public:
  virtual ~SettingsStorage() = default;
  // The stored value, or none when the key is absent.
  virtual std::optional<SettingValue> get(std::string_view key) const = 0;
  virtual void set(std::string_view key, const SettingValue& value) = 0;
};

// Settings held in memory.
class MemorySettingsStorage final : public SettingsStorage {
 public:
  std::optional<SettingValue> get(std::string_view key) const override {
    std::lock_guard lock(m_mutex);
    const auto found = m_values.find(std::string(key));
    if (found == m_values.end()) return std::nullopt;
    return found->second;
  }
  void set(std::string_view key, const SettingValue& value) override {
    std::lock_guard lock(m_mutex);
    m_values[std::string(key)] = value;
  }
  void remove(std::string_view key) {
    std::lock_guard lock(m_mutex);
    m_values.erase(std::string(key));
  }

 private:
  mutable std::mutex m_mutex;
  std::map<std::string, SettingValue, std::less<>> m_values;
};

// The readers every part of the controller uses, at the moment of use:
// a boolean only when a boolean is stored (anything else reads as
// `defaultValue`), a text only when a text is stored.
bool ReadBool(const SettingsStorage& storage, std::string_view key, bool defaultValue);
std::optional<std::string> ReadString(const SettingsStorage& storage, std::string_view key);

}  // namespace velmor::ime
