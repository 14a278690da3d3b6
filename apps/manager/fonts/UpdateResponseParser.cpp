// Reading the font service's answer to the update check.
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>

#include "apps/manager/fonts/AddOnFontPackManager.h"

namespace velmor::fonts {

using nlohmann::json;

namespace {

// A value that is not a string, null included, throws here; ParseUpdateResponse turns that into a
// failed response.
wxString StringOf(const json& value) { return wxString::FromUTF8(value.get<std::string>()); }

// Any JSON number (a fraction is dropped) or a boolean (true is 1); other
// types raise the parser's type error.
std::int64_t Int64Of(const json& value, const char* key) {
  if (value.is_boolean()) return value.get<bool>() ? 1 : 0;
  // The parser stores non-negative integers as unsigned. One above 9223372036854775807 would turn
  // negative in the cast, so it is refused.
  if (value.is_number_unsigned()) {
    const auto n = value.get<std::uint64_t>();
    if (n > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
      throw std::out_of_range(std::string(key) + " is out of range");
    return static_cast<std::int64_t>(n);
  }
  if (value.is_number_integer()) return value.get<std::int64_t>();
  const double d = value.get<double>();
  // The limits lie just inside the 64-bit range, about 9.22e18, so the cast below is always
  // defined. The negated form also refuses a NaN, for which both comparisons are false.
  if (!(d > -9.2e18 && d < 9.2e18)) throw std::out_of_range(std::string(key) + " is out of range");
  return static_cast<std::int64_t>(d);
}

// Refuses instead of cutting off: 3000000000 fits 64 bits but throws here.
std::int32_t Int32Of(const json& value, const char* key) {
  const std::int64_t n = Int64Of(value, key);
  if (n < std::numeric_limits<std::int32_t>::min() || n > std::numeric_limits<std::int32_t>::max())
    throw std::out_of_range(std::string(key) + " is out of range");
  return static_cast<std::int32_t>(n);
}

AddOnFontPackInfo PackOf(const json& element) {
  AddOnFontPackInfo pack;
  // An element that is not an object still yields an entry, with all fields at their defaults.
  if (!element.is_object()) return pack;
  const auto read = [&](const char* key, wxString& into) {
    // A missing key leaves the default in place, but a key with the wrong type throws and so fails
    // the whole response.
    if (element.contains(key)) into = StringOf(element[key]);
  };
  read("pack_id", pack.pack_id);
  // Unlike the other texts, the description may be null, which counts as missing.
  if (element.contains("description") && !element["description"].is_null())
    pack.description = StringOf(element["description"]);
  read("download_url", pack.download_url);
  if (element.contains("file_size")) pack.file_size = Int64Of(element["file_size"], "file_size");
  read("version_introduced", pack.version_introduced);
  read("version_bundled_from", pack.version_bundled_from);
  read("platform", pack.platform);
  read("status", pack.status);
  return pack;
}

}  // namespace

UpdateResponse AddOnFontPackManager::ParseUpdateResponse(const wxString& reply) {
  return ParseUpdateResponse(reply, nullptr);
}

// `answered` tells a reply that was read to its end, be it a result or the service's own error,
// from one that could not be used. Callers that do not need this pass null.
UpdateResponse AddOnFontPackManager::ParseUpdateResponse(const wxString& reply, bool* answered) {
  if (answered) *answered = false;
  UpdateResponse response;
  // HttpClient::MakeHttpsRequest gives an empty string for every failure, so a lost connection
  // ends up here.
  if (reply.empty()) {
    response.error = "Empty response from server";
    return response;
  }
  try {
    const json doc = json::parse(std::string(reply.utf8_str()));
    // Valid JSON of another kind, such as a list, gives a default response with no error text;
    // `answered` stays false.
    if (!doc.is_object()) return response;
    // An "error" key takes precedence: the result fields are not read even when they are present.
    if (doc.contains("error")) {
      response.error = StringOf(doc["error"]);
      if (doc.contains("error_code")) response.error_code = StringOf(doc["error_code"]);
      if (answered) *answered = true;
      return response;
    }
    // Only a JSON true or false is accepted; a 1 throws, unlike in the number fields.
    if (doc.contains("success")) response.success = doc["success"].get<bool>();
    if (doc.contains("has_updates")) response.has_updates = doc["has_updates"].get<bool>();
    if (doc.contains("client_version")) response.client_version = StringOf(doc["client_version"]);
    if (doc.contains("platform")) response.platform = StringOf(doc["platform"]);
    if (doc.contains("total_packs_available"))
      response.total_packs_available = Int32Of(doc["total_packs_available"], "total_packs_available");
    if (doc.contains("total_download_size"))
      response.total_download_size = Int64Of(doc["total_download_size"], "total_download_size");
    if (doc.contains("total_download_size_mb"))
      response.total_download_size_mb = doc["total_download_size_mb"].get<double>();
    // A missing "packs", or one that is not a list, leaves the list empty without failing. One bad
    // field inside a pack, however, throws and discards all packs.
    if (doc.contains("packs") && doc["packs"].is_array())
      for (const auto& element : doc["packs"]) response.packs.push_back(PackOf(element));
    if (answered) *answered = true;
    return response;
  } catch (const std::exception& e) {
    // Nothing read before the failure is kept: a part of the list must never
    // pass for the whole of it.
    UpdateResponse failed;
    failed.error = wxString::FromUTF8(std::string("Failed to parse JSON response: ") + e.what());
    return failed;
  }
}

}  // namespace velmor::fonts
