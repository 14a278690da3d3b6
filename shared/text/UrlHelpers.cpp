/*
 * Percent-encodes byte strings, passes dictionary look-ups to the platform's URL opener and
 * resolves the app group's folder. Both public encoders run the same routine and differ only in
 * the digit table they pass; the look-up builds its URL with the lower-case one. A failed look-up
 * shows only in the log, while a failed folder request also gives an empty string.
 */
#include "shared/text/UrlHelpers.h"

#include <filesystem>

#include "platform/app_group_container.h"
#include "platform/private_dir.h"
#include "platform/url_opener.h"
#include "shared/text/TextLog.h"

namespace velmor::text {

namespace {

// Plain ASCII ranges keep the answer independent of the locale, which std::isalnum would follow.
bool Unreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_' || c == '~';
}

std::string Encode(const std::string& text, const char* digits) {
  std::string out;
  // Three output characters per byte is the worst case, so the appends below never reallocate.
  out.reserve(text.size() * 3);
  for (char ch : text) {
    // Where char is signed, a byte such as 0xE0 would be negative and index before the digit
    // table. As unsigned it gives digits[14] and digits[0], so "%e0".
    const auto c = static_cast<unsigned char>(ch);
    if (Unreserved(c)) {
      out.push_back(ch);
    } else {
      out.push_back('%');
      out.push_back(digits[c >> 4]);
      out.push_back(digits[c & 0x0F]);
    }
  }
  return out;
}

}  // namespace

std::string urlEncode(const std::string& text) { return Encode(text, "0123456789abcdef"); }
std::string urlEncodeUpper(const std::string& text) { return Encode(text, "0123456789ABCDEF"); }

void lookupInSystemDictionary(const std::string& word) {
  const std::string url = "dict://" + urlEncode(word);
  log::Debug(kTextLog, [&] { return "Looking up: " + word; });
  log::Debug(kTextLog, [&] { return "URL: " + url; });
  if (!velmor::platform::IsValidUrl(url)) {
    log::Error(kTextLog, "Failed to create URL for word");
    return;
  }
  // Opening a well-formed URL fails only when no program handles its scheme.
  if (!velmor::platform::OpenUrl(url)) log::Error(kTextLog, "No program is set to open dict: URLs");
}

std::string AppGroupApplicationSupportDirectory(const std::string& appGroup) {
  const auto folder = velmor::platform::AppGroupApplicationSupport(appGroup);
  if (!folder) {
    log::Error(kTextLog, "Unable to get shared container URL");
    return {};
  }
  // The container holds the person's learned words: no other user enters it
  // (the folders from the container down are made private).
  const std::filesystem::path container = folder->parent_path().parent_path();
  std::error_code ec;
  if (!velmor::platform::MakePrivateFolders(*folder, container, ec)) {
    // MakePrivateFolders can return false with ec unset, so a fixed text then takes the place of
    // the message.
    log::Error(kTextLog,
               "Error creating Application Support directory: " + (ec ? ec.message() : std::string("not a folder")));
    return {};
  }
  return folder->string();
}

bool AppGroupContainerReachable(const std::string& appGroup) {
  return velmor::platform::AppGroupContainer(appGroup).has_value();
}

}  // namespace velmor::text
