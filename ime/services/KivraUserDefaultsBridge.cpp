#include "ime/services/KivraUserDefaultsBridge.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "ime/controller/ControllerLog.h"
#include "platform/app_group_container.h"
#include "platform/private_dir.h"
#include "shared/support/KivraUserDefaults.h"
#include "shared/support/UserId.h"

namespace {

velmor::support::KivraUserDefaults* Store(void* handle) {
  return static_cast<velmor::support::KivraUserDefaults*>(handle);
}

char* Copy(const std::string& text) {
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

std::shared_ptr<KivraUserDefaults> KivraUserDefaults::Open(const std::string& groupIdentifier) {
  void* handle = KivraUserDefaults_Create(groupIdentifier.c_str());
  if (handle == nullptr) return nullptr;
  return std::shared_ptr<KivraUserDefaults>(new KivraUserDefaults(handle));
}

KivraUserDefaults::~KivraUserDefaults() { KivraUserDefaults_Destroy(m_cppObject); }

std::string KivraUserDefaults::getString(const std::string& key, const std::string& defaultValue) {
  char* copy = KivraUserDefaults_GetString(m_cppObject, key.c_str(), defaultValue.c_str());
  std::string value = copy ? copy : "";
  std::free(copy);
  return value;
}

void KivraUserDefaults::setString(const std::string& key, const std::string& value) {
  KivraUserDefaults_SetString(m_cppObject, key.c_str(), value.c_str());
}

std::int32_t KivraUserDefaults::getInt(const std::string& key, std::int32_t defaultValue) {
  return KivraUserDefaults_GetInt(m_cppObject, key.c_str(), defaultValue);
}

void KivraUserDefaults::setInt(const std::string& key, std::int32_t value) {
  KivraUserDefaults_SetInt(m_cppObject, key.c_str(), value);
}

std::string KivraUserDefaults::userId() {
  if (m_cppObject == nullptr) return "";
  try {
    return support::UserId(*Store(m_cppObject));
  } catch (...) {
    return "";
  }
}

std::optional<std::string> getAppGroupApplicationSupportDirectory() {
  const std::optional<std::filesystem::path> container = platform::AppGroupContainer(platform::kAppGroupId);
  if (!container) {
    log::Error(kImeLog, "Unable to get shared container URL");
    return std::nullopt;
  }
  const std::filesystem::path folder = *container / "Library" / "Application Support";
  std::error_code error;
  if (!platform::MakePrivateFolders(folder, *container, error)) {
    log::Error(kImeLog, "Error creating Application Support directory: " +
                            (error ? error.message() : std::string("not a folder")));
    return std::nullopt;
  }
  return folder.string();
}

}  // namespace velmor::ime
