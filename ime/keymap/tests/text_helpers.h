// Text of the engine in tests.
#pragma once

#include <string>

#include "shared/text/StringConvert.h"

namespace velmor::keymap::testing {

// UTF-8 of a 0-terminated text of code points (the engine's output, a cell of
// the syllable table).
inline std::string Utf8(const char32_t* text) {
  std::wstring w;
  for (; *text != 0; ++text) w.push_back(static_cast<wchar_t>(*text));
  return text::wstring_to_string(w);
}

}  // namespace velmor::keymap::testing
