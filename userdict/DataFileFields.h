// Reading the fields of one row object of a dictionary-data file, with the
// checks the import makes before anything reaches the store. Each reader
// returns false and describes the broken rule in *error. Not part of the
// store's public interface.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace velmor::userdict {

enum class Presence { Required, Optional };

class RowFields {
 public:
  RowFields(const nlohmann::json& row, std::string* error) : m_row(row), m_error(error) {}

  // Text: a JSON string (converted to UTF-16). An optional field that is
  // absent or null gives nullopt; with `nullAllowed` a required field may be
  // null too.
  bool text(const char* key, Presence presence, std::optional<std::u16string>& value, bool nullAllowed = false);
  // Text of at most `maxCharacters` code points.
  bool shortText(const char* key, Presence presence, size_t maxCharacters, std::optional<std::u16string>& value);
  // A 64-bit integer from any JSON number (a fraction cut off toward zero).
  bool int64(const char* key, Presence presence, std::optional<std::int64_t>& value, bool nullAllowed = false);
  // A 32-bit integer from any JSON number, or true / false as 1 / 0.
  bool int32(const char* key, Presence presence, std::optional<int>& value);

 private:
  // The field's value, or nullptr when absent or (for optional fields) null.
  // False when a required field is missing.
  bool find(const char* key, Presence presence, bool nullAllowed, const nlohmann::json*& value);
  bool fail(const char* key, const std::string& what);

  const nlohmann::json& m_row;
  std::string* m_error;
};

}  // namespace velmor::userdict
