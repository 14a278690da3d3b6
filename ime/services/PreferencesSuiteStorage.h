// The input method's standard preferences over the platform's preferences
// suite. The key path reads several settings per key, so the values are kept
// and read again only when the suite's file has changed (another program's
// write shows at the next read).
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "ime/controller/SettingsStorage.h"
#include "ime/services/InputMethodPreferences.h"

namespace velmor::platform {
class PreferencesSuite;
}

namespace velmor::ime {

class PreferencesSuiteStorage final : public SettingsStorage {
 public:
  explicit PreferencesSuiteStorage(const std::string& suiteName = kInputMethodPreferencesSuite);
  ~PreferencesSuiteStorage() override;

  std::optional<SettingValue> get(std::string_view key) const override;
  // Writes through to the suite at once.
  void set(std::string_view key, const SettingValue& value) override;

 private:
  struct Stamp {
    std::filesystem::file_time_type modified{};
    std::uintmax_t size = 0;
    bool exists = false;
    bool operator==(const Stamp&) const = default;
  };
  Stamp CurrentStamp() const;
  void Refresh() const;

  std::unique_ptr<platform::PreferencesSuite> m_suite;  // null when the suite cannot be opened
  mutable std::mutex m_mutex;
  mutable std::optional<Stamp> m_stamp;
  mutable std::map<std::string, SettingValue, std::less<>> m_values;
};

}  // namespace velmor::ime
