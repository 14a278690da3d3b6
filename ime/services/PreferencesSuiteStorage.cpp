/*
 * Answers setting lookups from a copy of the suite's values, reloading it when the file's time,
 * size or existence differs from the last stamp. One mutex covers the stamp, the copy and the
 * writes. Without a suite, reads give no value and writes are dropped.
 */
#include "ime/services/PreferencesSuiteStorage.h"

#include "platform/preferences_suite.h"

namespace velmor::ime {

PreferencesSuiteStorage::PreferencesSuiteStorage(const std::string& suiteName)
    : m_suite(platform::PreferencesSuite::Open(suiteName)) {}

PreferencesSuiteStorage::~PreferencesSuiteStorage() = default;

PreferencesSuiteStorage::Stamp PreferencesSuiteStorage::CurrentStamp() const {
  Stamp stamp;
  std::error_code error;
  stamp.modified = std::filesystem::last_write_time(m_suite->FilePath(), error);
  if (error) return stamp;
  stamp.size = std::filesystem::file_size(m_suite->FilePath(), error);
  stamp.exists = !error;
  return stamp;
}

void PreferencesSuiteStorage::Refresh() const {
  // Taken before the values are read: a write landing in between leaves an older stamp, so the
  // next lookup reloads.
  const Stamp stamp = CurrentStamp();
  if (m_stamp && *m_stamp == stamp) return;
  m_values.clear();
  for (auto& [key, value] : m_suite->GetAll()) m_values.emplace(key, std::move(value));
  m_stamp = stamp;
}

std::optional<SettingValue> PreferencesSuiteStorage::get(std::string_view key) const {
  if (!m_suite) return std::nullopt;
  std::lock_guard lock(m_mutex);
  Refresh();
  const auto found = m_values.find(key);
  if (found == m_values.end()) return std::nullopt;
  return found->second;
}

void PreferencesSuiteStorage::set(std::string_view key, const SettingValue& value) {
  if (!m_suite) return;
  std::lock_guard lock(m_mutex);
  m_suite->Set(key, value);
  // Makes the next get() reload, whatever the file's stamp says.
  m_stamp.reset();
}

}  // namespace velmor::ime
