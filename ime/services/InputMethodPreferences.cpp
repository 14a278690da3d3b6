/*
 * Turns one stored preference into a boolean, opening the suite anew on every call and keeping
 * nothing between calls.
 */
#include "ime/services/InputMethodPreferences.h"

#include <cstdint>
#include <string>
#include <variant>

#include "platform/preferences_suite.h"

namespace velmor::ime {

bool ReadStandardPreferenceBool(std::string_view key, bool absentValue) {
  auto suite = platform::PreferencesSuite::Open(kInputMethodPreferencesSuite);
  if (!suite) return absentValue;
  const auto value = suite->Get(key);
  if (!value) return absentValue;
  if (const bool* b = std::get_if<bool>(&*value)) return *b;
  if (const std::int64_t* i = std::get_if<std::int64_t>(&*value)) return *i != 0;
  std::string text = std::get<std::string>(*value);
  // Folds ASCII letters without the locale, so "YES" becomes "yes" and reads true, while "no" and
  // "" read false.
  for (char& c : text) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return text == "true" || text == "yes" || text == "1";
}

}  // namespace velmor::ime
