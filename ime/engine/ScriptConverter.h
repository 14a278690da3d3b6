// Rewrites Tamil text in Brahmi (Tamili), Vatteluttu or Latin transliteration,
// character by character through three fixed tables.
#pragma once

#include <string>
#include <unordered_map>

#include "ime/engine/EngineEnums.h"

namespace velmor::engine {

class ScriptConverter {
 public:
  // Longest text, in characters, that the transliteration accepts.
  static constexpr size_t kMaxTranslitLength = 29;

  // NUL-terminated UTF-16 text converted through the table of `script`
  // (TARGET_SCRIPT_BRAHMI: Brahmi; TARGET_SCRIPT_LATIN: the transliteration;
  // any other value: Vatteluttu). Every converted character becomes a
  // surrogate pair and a character without a form is left out. The answer is
  // newly allocated and NUL-terminated; release it with `freeString`. Null
  // text gives null, and so does a transliteration of 30 or more characters.
  static char16_t* convert(const char16_t* text, TargetScript script);

  // NUL-terminated wide text: with TARGET_SCRIPT_LATIN, `convertToTranslit`
  // of it (the calling thread's buffer). Other scripts take UTF-16 text
  // (above) and give null here.
  static const wchar_t* convert(const wchar_t* text, TargetScript script);

  // The Latin transliteration of NUL-terminated wide text, in the calling
  // thread's result buffer (valid until that thread's next call); null when
  // the text is null or has 30 or more characters.
  static const wchar_t* convertToTranslit(const wchar_t* text);

  // Releases a text returned by `convert` (null is ignored).
  static void freeString(char16_t* text);

  // Conveniences for C++ callers.
  static std::u16string convertToString(const std::u16string& text, TargetScript script);
  static std::wstring transliterate(const std::wstring& text);

  // The tables: one Tamil character to one code point (0 in the
  // transliteration table: the character writes nothing).
  static const std::unordered_map<char32_t, char32_t>& tamilToBrahmiMap();
  static const std::unordered_map<char32_t, char32_t>& tamilToVatteluttuMap();
  static const std::unordered_map<char32_t, char32_t>& tamilToTranslitMap();
};

}  // namespace velmor::engine
