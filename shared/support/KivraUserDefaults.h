// The suite-wide preferences store on the app group's preferences suite
// (platform::kAppGroupId), the one implementation of AppGroupDefaults on disk.
// Strings and integers; every write reaches the shared file before the call
// returns, so the other programs see it. A key never written reads as 0 (for
// integers) or as the caller's default (for strings); the caller's default is
// returned for integers only when the suite could not be opened.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "shared/support/AppGroupDefaults.h"

namespace velmor::support {

class KivraUserDefaults final : public AppGroupDefaults {
 public:
  explicit KivraUserDefaults(const std::string& suiteName);
  ~KivraUserDefaults() override;
  KivraUserDefaults(const KivraUserDefaults&) = delete;
  KivraUserDefaults& operator=(const KivraUserDefaults&) = delete;

  std::string GetUserDefaultString(const std::string& key, const std::string& defaultValue) const override;
  void SetUserDefaultString(const std::string& key, const std::string& value) override;
  std::int32_t GetUserDefaultInt(const std::string& key, std::int32_t defaultValue) const override;
  void SetUserDefaultInt(const std::string& key, std::int32_t value) override;

  // One read-modify-write of the string under `key` that no other writer, in
  // this or another process, can interleave with: `change` receives the
  // stored string (or `defaultValue`, read as GetUserDefaultString would) and
  // returns the string to store. False when the suite is not open or the
  // write did not reach the disk.
  bool UpdateUserDefaultString(const std::string& key, const std::string& defaultValue,
                               const std::function<std::string(const std::string&)>& change) override;

  class Implementation;

 private:
  Implementation* m_impl;
};

}  // namespace velmor::support
