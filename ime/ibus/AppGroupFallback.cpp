#include "ime/ibus/AppGroupFallback.h"

#include <atomic>
#include <exception>
#include <map>
#include <mutex>
#include <string>
#include <variant>

#include "ime/app/log/InputMethodLog.h"

namespace velmor::ime::ibus {
namespace {

// Values written while the engine runs, read back as the store would; gone
// when the process ends.
class MemoryDefaults final : public AppGroupDefaults {
 public:
  std::string getString(const std::string& key, const std::string& defaultValue) override {
    std::lock_guard lock(mutex_);
    const auto found = values_.find(key);
    if (found == values_.end()) return defaultValue;
    const auto* text = std::get_if<std::string>(&found->second);
    return text ? *text : defaultValue;
  }
  void setString(const std::string& key, const std::string& value) override {
    std::lock_guard lock(mutex_);
    values_[key] = value;
  }
  std::int32_t getInt(const std::string& key, std::int32_t) override {
    std::lock_guard lock(mutex_);
    const auto found = values_.find(key);
    if (found == values_.end()) return 0;
    const auto* number = std::get_if<std::int32_t>(&found->second);
    return number ? *number : 0;
  }
  void setInt(const std::string& key, std::int32_t value) override {
    std::lock_guard lock(mutex_);
    values_[key] = value;
  }

 private:
  std::mutex mutex_;
  std::map<std::string, std::variant<std::string, std::int32_t>> values_;
};

}  // namespace

AppGroupOpener OpenAppGroupOrDefaults(AppGroupOpener open) {
  auto fallback = std::make_shared<MemoryDefaults>();
  auto reported = std::make_shared<std::atomic<bool>>(false);
  return [open = std::move(open), fallback, reported]() -> std::shared_ptr<AppGroupDefaults> {
    std::string reason = "the store could not be made";
    try {
      if (open)
        if (std::shared_ptr<AppGroupDefaults> store = open()) return store;
    } catch (const std::exception& error) {
      reason = error.what();
    }
    if (!reported->exchange(true))
      Log("Failed to create KivraUserDefaults object (" + reason + "); going on with default preferences", {},
          LogType::Error);
    return fallback;
  };
}

}  // namespace velmor::ime::ibus
