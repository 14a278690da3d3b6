// Records read from the dictionary web service's JSON answers.
#include <chrono>
#include <cmath>
#include <cstdint>
#include <exception>
#include <limits>
#include <string>

#include "apps/dictionary/data/DictionaryLog.h"
#include "apps/dictionary/data/DictionaryManagerRemote.h"
#include "apps/dictionary/data/StampTime.h"
#include "shared/text/StringConvert.h"

namespace velmor::dictdata {

namespace {

// The member's text when it is present and a string; empty otherwise.
std::wstring textOf(const nlohmann::json& object, const char* key) {
  // A missing member, a null and a number all end as empty text, so one odd field does not throw
  // away the whole answer.
  const auto member = object.find(key);
  if (member == object.end() || !member->is_string()) return {};
  return text::utf8ToWstring(member->get<std::string>());
}

SorkuvaiEntry::Definition definitionOf(const nlohmann::json& element) {
  SorkuvaiEntry::Definition definition;
  // The caller adds the result either way, so an element that is no object still takes a place in
  // the list, with every text empty.
  if (!element.is_object()) return definition;
  definition.tamilText = textOf(element, "tamilText");
  definition.englishText = textOf(element, "englishText");
  definition.example = textOf(element, "example");
  definition.exampleSource = textOf(element, "exampleSource");
  return definition;
}

}  // namespace

// Reads leniently: anything but an array gives no entries, and elements that are no objects are
// passed over. An exception ends the loop, but entries finished before it are still returned.
std::vector<SorkuvaiEntry> DictionaryManagerRemote::ParseSorkuvaiJson(const nlohmann::json& array) {
  std::vector<SorkuvaiEntry> entries;
  if (!array.is_array()) return entries;
  try {
    for (const nlohmann::json& element : array) {
      if (!element.is_object()) continue;
      SorkuvaiEntry entry;
      entry.tamilWord = textOf(element, "tamilWord");
      entry.transliteration = textOf(element, "transliteration");
      entry.partOfSpeech = textOf(element, "partOfSpeech");
      if (const auto definitions = element.find("definitions");
          definitions != element.end() && definitions->is_array()) {
        for (const nlohmann::json& definition : *definitions) entry.definitions.push_back(definitionOf(definition));
      }
      // An entry without a usable tamilWord is dropped together with its definitions.
      if (!entry.tamilWord.empty()) entries.push_back(std::move(entry));
    }
  } catch (const std::exception& failure) {
    log::Error(kDictionaryLog, std::string("Error parsing Sorkuvai JSON data: ") + failure.what());
  }
  return entries;
}

// Strict, unlike textOf: 3 and 3.0 give 3, while 3.5, 3000000000, true and "3" throw. A missing
// key throws from at().
int DictionaryManagerRemote::JsonInt(const nlohmann::json& object, const char* key) {
  const nlohmann::json& value = object.at(key);
  const auto damaged = [&] {
    return nlohmann::json::out_of_range::create(406, std::string("number out of range for \"") + key + "\"", &value);
  };
  // Unsigned values go first because the library's is_number_integer is true for them too, and
  // reading one above the int64 range as signed would give a wrong number.
  if (value.is_number_unsigned()) {
    const auto n = value.get<std::uint64_t>();
    if (n > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) throw damaged();
    return static_cast<int>(n);
  }
  if (value.is_number_integer()) {
    const auto n = value.get<std::int64_t>();
    if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max()) throw damaged();
    return static_cast<int>(n);
  }
  if (value.is_number_float()) {
    // Compared as doubles before any conversion: converting a value no int
    // holds is undefined.
    const double d = value.get<double>();
    // The range test is negated so that NaN, for which both comparisons are false, is refused as
    // well. The trunc test then lets 7.0 through and stops 7.5.
    if (!(d >= std::numeric_limits<int>::min() && d <= std::numeric_limits<int>::max()) || std::trunc(d) != d)
      throw damaged();
    return static_cast<int>(d);
  }
  // Anything else, a boolean among them (which the library would read as 0
  // or 1), is no number: the library's type error.
  throw nlohmann::json::type_error::create(
      302, std::string("type must be number, but is ") + value.type_name() + " for \"" + key + "\"", &value);
}

// Every member but "viewed" is required: if one is missing or of the wrong type, the library's
// exception goes on to the caller and no entry is made.
DictionaryEntry DictionaryManagerRemote::JsonToDictionaryEntry(const nlohmann::json& object) {
  DictionaryEntry entry;
  entry.id = JsonInt(object, "id");
  entry.word = text::utf8ToWstring(object.at("word").get<std::string>());
  entry.definition = text::utf8ToWstring(object.at("definition").get<std::string>());
  entry.viewed = std::chrono::system_clock::now();
  if (const auto viewed = object.find("viewed"); viewed != object.end() && viewed->is_string()) {
    // A text that does not parse leaves the current time set above. The stamp is read as local
    // time here, whereas readStamp takes the database's stamps as UTC.
    if (auto stamp = velmor::dictdata::parseLocalStamp(viewed->get<std::string>())) entry.viewed = *stamp;
  }
  entry.bookmark = object.at("bookmark").get<bool>();
  entry.source = JsonInt(object, "source");
  return entry;
}

}  // namespace velmor::dictdata
