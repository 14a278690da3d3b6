// The suite-wide preferences in the app group, as the input method's
// KivraUserDefaults object offers them (ime/app/KivraUserDefaultsBridge.h on
// this platform): strings and 32-bit integers under text keys, written
// through at once so the other programs of the suite see them.
#pragma once

#include <cstdint>
#include <string>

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
};

}  // namespace velmor::ime
