#include "ime/services/PreferencesSuiteStorage.h"

#include "platform/preferences_suite.h"

namespace velmor::ime {

PreferencesSuiteStorage::PreferencesSuiteStorage(const std::string& suiteName)
    : suite_(platform::PreferencesSuite::Open(suiteName)) {}

PreferencesSuiteStorage::~PreferencesSuiteStorage() = default;

PreferencesSuiteStorage::Stamp PreferencesSuiteStorage::CurrentStamp() const {
  Stamp stamp;
  std::error_code error;
  stamp.modified = std::filesystem::last_write_time(suite_->FilePath(), error);
  if (error) return stamp;
  stamp.size = std::filesystem::file_size(suite_->FilePath(), error);
  stamp.exists = !error;
  return stamp;
}

void PreferencesSuiteStorage::Refresh() const {
  const Stamp stamp = CurrentStamp();
  if (stamp_ && *stamp_ == stamp) return;
  values_.clear();
  for (auto& [key, value] : suite_->GetAll()) values_.emplace(key, std::move(value));
  stamp_ = stamp;
}

std::optional<SettingValue> PreferencesSuiteStorage::get(std::string_view key) const {
  if (!suite_) return std::nullopt;
  std::lock_guard lock(mutex_);
  Refresh();
  const auto found = values_.find(key);
  if (found == values_.end()) return std::nullopt;
  return found->second;
}

void PreferencesSuiteStorage::set(std::string_view key, const SettingValue& value) {
  if (!suite_) return;
  std::lock_guard lock(mutex_);
  suite_->Set(key, value);
  stamp_.reset();
}

}  // namespace velmor::ime
