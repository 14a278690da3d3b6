/*
 * Reads and writes string preferences of an app group, looks up its folders and percent-encodes
 * text, turning wxString into UTF-8 on the way in and back on the way out. Each preference call
 * opens the suite anew from the group's name, so no state is kept between calls. Failures reach
 * the caller as an empty string or false, or only as a log line when writing.
 */
#include "shared/dialogs/AppGroupAccess.h"

#include <variant>

#include "platform/app_group_container.h"
#include "platform/preferences_suite.h"
#include "shared/dialogs/DialogsLog.h"
#include "shared/text/UrlHelpers.h"

namespace velmor::dialogs {

namespace {
// The named buffer keeps the bytes alive during the copy, and the explicit length keeps text after
// an embedded null character.
std::string Utf8(const wxString& s) {
  const wxScopedCharBuffer buf = s.utf8_str();
  return std::string(buf.data(), buf.length());
}

const char* TypeName(const velmor::platform::PreferenceValue& v) {
  if (std::holds_alternative<std::int64_t>(v)) return "integer";
  if (std::holds_alternative<bool>(v)) return "boolean";
  return "string";
}
}  // namespace

wxString urlEncode(const wxString& text) {
  // Text that has characters but yields no UTF-8 bytes could not be converted.
  if (!text.empty() && text.utf8_str().length() == 0) return wxString();
  return wxString::FromUTF8(text::urlEncodeUpper(Utf8(text)));
}

wxString ReadFromAppGroupUserDefaults(const wxString& key, const wxString& appGroup) {
  log::Info(kDialogsLog, "Attempting to read from app group: " + Utf8(appGroup));
  auto suite = velmor::platform::PreferencesSuite::Open(Utf8(appGroup));
  if (!suite) {
    log::Error(kDialogsLog, "Failed to initialize the preferences of the app group: " + Utf8(appGroup));
    return wxString();
  }
  // A missing key, a value of another type and a stored empty string all give the caller an empty
  // result; only the log tells them apart.
  const auto value = suite->Get(Utf8(key));
  if (!value) {
    log::Info(kDialogsLog, "No value found for key: " + Utf8(key));
    return wxString();
  }
  if (const auto* s = std::get_if<std::string>(&*value)) {
    // The value itself is not logged: it may be an identifier of the user.
    log::Info(kDialogsLog, "Found string value for key " + Utf8(key));
    return wxString::FromUTF8(*s);
  }
  // The string case has returned above, so TypeName is asked here only about the other types.
  log::Info(kDialogsLog, "Value for key " + Utf8(key) + " is not a string. Class: " + TypeName(*value));
  return wxString();
}

void WriteToAppGroupUserDefaults(const wxString& key, const wxString& value, const wxString& appGroup) {
  log::Info(kDialogsLog, "Attempting to write to app group: " + Utf8(appGroup));
  auto suite = velmor::platform::PreferencesSuite::Open(Utf8(appGroup));
  if (!suite) {
    log::Error(kDialogsLog, "Failed to initialize the preferences of the app group: " + Utf8(appGroup));
    return;
  }
  if (suite->Set(Utf8(key), Utf8(value)))
    log::Info(kDialogsLog, "Successfully wrote value for key: " + Utf8(key));
  else
    log::Error(kDialogsLog, "Failed to save the app group's preferences for key: " + Utf8(key));
}

wxString GetAppGroupApplicationSupportDirectory(const wxString& appGroup) {
  return wxString::FromUTF8(text::AppGroupApplicationSupportDirectory(Utf8(appGroup)));
}

bool CheckAppGroupAccess(const wxString& appGroup) {
  const auto container = velmor::platform::AppGroupContainer(Utf8(appGroup));
  if (container)
    log::Info(kDialogsLog, "App group container URL: file://" + container->string() + "/");
  else
    log::Error(kDialogsLog, "Failed to get container URL for app group: " + Utf8(appGroup));
  return container.has_value();
}

}  // namespace velmor::dialogs
