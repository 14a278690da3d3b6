// The input method's bridge to the suite's app-group preferences: plain
// functions over a handle of the one store, support::KivraUserDefaults
// (null-safe; the string getter returns a copy the caller frees with free()),
// the object through which the controller uses them (one handle), and the
// Application Support folder in the app group's shared container.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "shared/support/AppGroupDefaults.h"

extern "C" {
// A handle on the store opened for the suite; null for a null name or when
// the store cannot be made.
void* KivraUserDefaults_Create(const char* suiteName);
void KivraUserDefaults_Destroy(void* handle);
// A new copy (free() it) of the stored string; of the default (the empty
// string for a null default) for a null handle or key, an absent key or a
// failing store. Never null.
char* KivraUserDefaults_GetString(void* handle, const char* key, const char* defaultValue);
void KivraUserDefaults_SetString(void* handle, const char* key, const char* value);
// The stored integer, 0 for an absent key; the default only for a null
// handle or key or a failing store.
std::int32_t KivraUserDefaults_GetInt(void* handle, const char* key, std::int32_t defaultValue);
void KivraUserDefaults_SetInt(void* handle, const char* key, std::int32_t value);
}

namespace velmor::ime {

// The controller's app-group preferences over one handle of the plain
// functions above.
class KivraUserDefaultsHandle final : public support::AppGroupDefaults {
 public:
  // Null when the handle cannot be made (the caller stops the program).
  static std::shared_ptr<KivraUserDefaultsHandle> Open(const std::string& groupIdentifier);
  ~KivraUserDefaultsHandle() override;
  KivraUserDefaultsHandle(const KivraUserDefaultsHandle&) = delete;
  KivraUserDefaultsHandle& operator=(const KivraUserDefaultsHandle&) = delete;

  std::string GetUserDefaultString(const std::string& key, const std::string& defaultValue) const override;
  void SetUserDefaultString(const std::string& key, const std::string& value) override;
  std::int32_t GetUserDefaultInt(const std::string& key, std::int32_t defaultValue) const override;
  void SetUserDefaultInt(const std::string& key, std::int32_t value) override;
  // One read-modify-write of the shared store (the user id is made so).
  bool UpdateUserDefaultString(const std::string& key, const std::string& defaultValue,
                               const std::function<std::string(const std::string&)>& change) override;

 private:
  explicit KivraUserDefaultsHandle(void* handle) : m_cppObject(handle) {}
  void* m_cppObject;
};

// "<container>/Library/Application Support" of the suite's app group, made
// when missing (text::AppGroupApplicationSupportDirectory); none, with a line
// in the system log, when the container is unknown or the folder cannot be
// made.
std::optional<std::string> getAppGroupApplicationSupportDirectory();

}  // namespace velmor::ime
