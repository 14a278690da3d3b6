// The input method's bridge to the suite's app-group preferences: plain
// functions over a handle of the shared store (null-safe; the string getter
// returns a copy the caller frees with free()), the input method's own
// KivraUserDefaults object over one handle, and the Application Support
// folder in the app group's shared container.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "ime/controller/AppGroupDefaults.h"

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

// The input method's app-group object: one handle, typed getters and setters.
class KivraUserDefaults final : public AppGroupDefaults {
 public:
  // Null when the handle cannot be made (the caller stops the program).
  static std::shared_ptr<KivraUserDefaults> Open(const std::string& groupIdentifier);
  ~KivraUserDefaults() override;

  std::string getString(const std::string& key, const std::string& defaultValue) override;
  void setString(const std::string& key, const std::string& value) override;
  std::int32_t getInt(const std::string& key, std::int32_t defaultValue) override;
  void setInt(const std::string& key, std::int32_t value) override;
  // Made in one read-modify-write of the shared store.
  std::string userId() override;

 private:
  explicit KivraUserDefaults(void* handle) : m_cppObject(handle) {}
  void* m_cppObject;
};

// "<container>/Library/Application Support" of the suite's app group, made
// when missing; none (with a line in the system log or on standard output)
// when the container is unknown or the folder cannot be made.
std::optional<std::string> getAppGroupApplicationSupportDirectory();

}  // namespace velmor::ime
