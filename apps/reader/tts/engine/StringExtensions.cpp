/*
 * Classifies the characters of a segment by fixed ranges and mark lists, so that a caller can pick
 * a voice for it. The two tests are independent, and each looks at one wchar_t at a time.
 */
#include "apps/reader/tts/engine/StringExtensions.h"

#include <algorithm>
#include <string_view>

namespace velmor::tts {

namespace StringExtensions {
namespace {

constexpr std::wstring_view kAsciiMarks = L" ,.?'\";:[]{}`~!*()_=+\\|^#%-@";
constexpr std::wstring_view kOtherMarks =
    L"\u201C\u201D\u2018\u2019\u201B\u201F\u2032\u2033\u00B4\u02DD\u00AD\u2011\u2014\u2012\u275B\u275C\u275D\u275E";

// Digits and marks count as readable on their own, so "123" passes without a single Tamil letter.
bool TamilVoiceReads(wchar_t c) {
  if (c >= L'0' && c <= L'9') return true;
  if (c >= 0x0B83 && c <= 0x0BD7) return true;
  return kAsciiMarks.find(c) != std::wstring_view::npos || kOtherMarks.find(c) != std::wstring_view::npos;
}

// The gaps at U+00D7 and U+00F7 leave out the multiplication and division signs.
bool IsLatinLetter(wchar_t c) {
  return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z') || (c >= 0x00C0 && c <= 0x00D6) ||
         (c >= 0x00D8 && c <= 0x00F6) || (c >= 0x00F8 && c <= 0x00FF);
}

}  // namespace

bool hasOnlyTamilForTTS(const std::wstring& text) {
  // The empty test is needed because all_of is true for an empty range.
  return !text.empty() && std::all_of(text.begin(), text.end(), TamilVoiceReads);
}

bool hasLatin(const std::wstring& text) { return std::any_of(text.begin(), text.end(), IsLatinLetter); }

}  // namespace StringExtensions

}  // namespace velmor::tts
