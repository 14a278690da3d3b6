/*
 * Carries string and integer preferences from the controller's object through C-style functions to
 * a KivraUserDefaults store hidden behind a void pointer. Exceptions from the store are caught at
 * this boundary and become a null, a default or a dropped write. KivraUserDefaultsHandle owns one
 * such handle from Open to its destructor, while its read-modify-write reaches the store directly.
 * The folder lookup at the end uses no handle.
 */
#include "ime/services/KivraUserDefaultsBridge.h"

#include <cstdlib>
#include <cstring>

#include "platform/app_group_container.h"
#include "shared/support/KivraUserDefaults.h"
#include "shared/text/UrlHelpers.h"

namespace {

// Valid for pointers made by KivraUserDefaults_Create: the cast back must name the very type that
// was turned into void*.
velmor::support::KivraUserDefaults* Store(void* handle) {
  return static_cast<velmor::support::KivraUserDefaults*>(handle);
}

char* Copy(const std::string& text) {
  // strdup allocates with malloc, which matches the caller's free(); it stops at the first NUL, so
  // "a\0b" comes back as "a".
  char* copy = strdup(text.c_str());
  return copy != nullptr ? copy : strdup("");
}

}  // namespace

extern "C" {

void* KivraUserDefaults_Create(const char* suiteName) {
  if (suiteName == nullptr) return nullptr;
  try {
    return new velmor::support::KivraUserDefaults(suiteName);
  } catch (...) {
    return nullptr;
  }
}

void KivraUserDefaults_Destroy(void* handle) { delete Store(handle); }

char* KivraUserDefaults_GetString(void* handle, const char* key, const char* defaultValue) {
  // Built before the null checks, as a null handle, a null key and a throwing store all return it.
  const std::string fallback = defaultValue ? defaultValue : "";
  if (handle == nullptr || key == nullptr) return Copy(fallback);
  try {
    return Copy(Store(handle)->GetUserDefaultString(key, fallback));
  } catch (...) {
    return Copy(fallback);
  }
}

void KivraUserDefaults_SetString(void* handle, const char* key, const char* value) {
  if (handle == nullptr || key == nullptr || value == nullptr) return;
  try {
    Store(handle)->SetUserDefaultString(key, value);
  } catch (...) {
  }
}

std::int32_t KivraUserDefaults_GetInt(void* handle, const char* key, std::int32_t defaultValue) {
  if (handle == nullptr || key == nullptr) return defaultValue;
  try {
    return Store(handle)->GetUserDefaultInt(key, defaultValue);
  } catch (...) {
    return defaultValue;
  }
}

void KivraUserDefaults_SetInt(void* handle, const char* key, std::int32_t value) {
  if (handle == nullptr || key == nullptr) return;
  try {
    Store(handle)->SetUserDefaultInt(key, value);
  } catch (...) {
  }
}

}  // extern "C"

namespace velmor::ime {

std::shared_ptr<KivraUserDefaultsHandle> KivraUserDefaultsHandle::Open(const std::string& groupIdentifier) {
  void* handle = KivraUserDefaults_Create(groupIdentifier.c_str());
  if (handle == nullptr) return nullptr;
  // The constructor is private, so std::make_shared could not call it.
  return std::shared_ptr<KivraUserDefaultsHandle>(new KivraUserDefaultsHandle(handle));
}

KivraUserDefaultsHandle::~KivraUserDefaultsHandle() { KivraUserDefaults_Destroy(m_cppObject); }

std::string KivraUserDefaultsHandle::GetUserDefaultString(const std::string& key,
                                                          const std::string& defaultValue) const {
  char* copy = KivraUserDefaults_GetString(m_cppObject, key.c_str(), defaultValue.c_str());
  std::string value = copy ? copy : "";
  // The text is already in `value`, so the malloc'd copy can go; free() accepts null.
  std::free(copy);
  return value;
}

void KivraUserDefaultsHandle::SetUserDefaultString(const std::string& key, const std::string& value) {
  KivraUserDefaults_SetString(m_cppObject, key.c_str(), value.c_str());
}

std::int32_t KivraUserDefaultsHandle::GetUserDefaultInt(const std::string& key, std::int32_t defaultValue) const {
  return KivraUserDefaults_GetInt(m_cppObject, key.c_str(), defaultValue);
}

void KivraUserDefaultsHandle::SetUserDefaultInt(const std::string& key, std::int32_t value) {
  KivraUserDefaults_SetInt(m_cppObject, key.c_str(), value);
}

bool KivraUserDefaultsHandle::UpdateUserDefaultString(const std::string& key, const std::string& defaultValue,
                                                      const std::function<std::string(const std::string&)>& change) {
  if (m_cppObject == nullptr) return false;
  try {
    // Goes past the plain functions, whose C-style parameters have no place for a std::function;
    // an exception that gets out of this call comes back as false.
    return Store(m_cppObject)->UpdateUserDefaultString(key, defaultValue, change);
  } catch (...) {
    return false;
  }
}

std::optional<std::string> getAppGroupApplicationSupportDirectory() {
  std::string folder = text::AppGroupApplicationSupportDirectory(platform::kAppGroupId);
  if (folder.empty()) return std::nullopt;
  return folder;
}

}  // namespace velmor::ime
