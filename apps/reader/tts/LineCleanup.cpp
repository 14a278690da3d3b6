// The clean-up steps that run on a whole line before its tokens are read.
#include <cstdint>
#include <string_view>
#include <unordered_set>
#include <utility>

#include "apps/reader/tts/PreformatterStrings.h"
#include "apps/reader/tts/TarnelPreformatterCpp.h"
#include "apps/reader/tts/TextScanners.h"
#include "shared/text/StringConvert.h"

namespace velmor::tts {

using tts::replaceAll;

namespace {

constexpr wchar_t kVisarga = 0x0B83;
constexpr wchar_t kVirama = 0x0BCD;
constexpr wchar_t kTamilZero = 0x0BE6;
constexpr wchar_t kTamilTen = 0x0BF0;
constexpr wchar_t kTamilHundred = 0x0BF1;
constexpr wchar_t kTamilThousand = 0x0BF2;
constexpr wchar_t kDegreeSign = 0x00B0;

bool IsAsciiPunctuation(wchar_t c) {
  return (c >= 0x21 && c <= 0x2F) || (c >= 0x3A && c <= 0x40) || (c >= 0x5B && c <= 0x60) || (c >= 0x7B && c <= 0x7E);
}

// Tamil letters and vowel signs up to the virama.
bool IsTamilLetterOrSign(wchar_t c) { return c >= kVisarga && c <= kVirama; }

bool IsTamilDigit(wchar_t c) { return c >= kTamilZero && c <= kTamilZero + 9; }

bool IsTamilNumeral(wchar_t c) { return c == kTamilTen || c == kTamilHundred || c == kTamilThousand; }

// Characters one of the two voices can speak, or that the token walk reads:
// the degree sign stays so that "30°C" is read as a temperature.
bool IsKeptChar(wchar_t c) {
  if ((c >= 0x20 && c <= 0x7E) || c == kDegreeSign) return true;
  if (IsTamilLetterOrSign(c) || c == 0x0BD0 || (c >= 0x0BE6 && c <= 0x0BFA) || c == L'\n') return true;
  return tts::IsCurrencySign(c);
}

// Every run of two or more of the same ASCII punctuation mark becomes one.
std::wstring CollapseRepeatedMarks(const std::wstring& text) {
  std::wstring out;
  out.reserve(text.size());
  for (wchar_t c : text) {
    if (!out.empty() && out.back() == c && IsAsciiPunctuation(c)) continue;
    out.push_back(c);
  }
  return out;
}

// A dot between a digit or Tamil letter and a Tamil letter gets a blank after
// it, so "அ.ஆ" is read as two abbreviations. The letter-dot-letter triples are
// found left to right without overlapping; then every occurrence of a found
// triple is spaced, also one that overlaps another ("அ.ஆ.இ" spaces both dots
// when "ஆ.இ" is found elsewhere in the line).
void SpaceDotsInTamil(std::wstring& text) {
  auto isTriple = [&](size_t i) {
    const wchar_t a = text[i];
    return (tts::IsAsciiDigit(a) || IsTamilLetterOrSign(a)) && text[i + 1] == L'.' && IsTamilLetterOrSign(text[i + 2]);
  };
  auto key = [&](size_t i) { return (static_cast<uint64_t>(text[i]) << 32) | static_cast<uint32_t>(text[i + 2]); };
  std::unordered_set<uint64_t> found;
  for (size_t i = 0; i + 2 < text.size();) {
    if (isTriple(i)) {
      found.insert(key(i));
      i += 3;
    } else {
      ++i;
    }
  }
  if (found.empty()) return;
  std::wstring out;
  out.reserve(text.size() + 8);
  for (size_t i = 0; i < text.size(); ++i) {
    out.push_back(text[i]);
    if (i >= 1 && i + 1 < text.size() && isTriple(i - 1) && found.count(key(i - 1))) out.push_back(L' ');
  }
  text = std::move(out);
}

}  // namespace

std::wstring TarnelPreformatterCpp::cleanupStringForTTS(std::string line) {
  // Text from a badly decoded file is read with its invalid bytes dropped
  // (U+FFFD is removed with the other unknown characters).
  std::wstring text = CollapseRepeatedMarks(text::utf8ToWstring(line, text::Utf8Decoding::Replacing));
  std::erase(text, kVisarga);
  SpaceDotsInTamil(text);
  // Made once, not for every line.
  static const std::pair<std::wstring, std::wstring> kSigns[] = {
      {L"\x0BF3", L"நாள்"},  {L"\x0BF4", L"மாதம்"},   {L"\x0BF5", L"ஆண்டு"}, {L"\x0BF6", L"பற்று"},
      {L"\x0BF7", L"வரவு"}, {L"\x0BF8", L"மேற்படி"}, {L"\x0BFA", L"எண்"},   {L"\x0BD0", L"ஓம்"},
  };
  for (const auto& [sign, word] : kSigns) replaceAll(text, sign, word);
  return text;
}

std::wstring TarnelPreformatterCpp::dropCharsUnknownToTamilTTS(std::wstring text) {
  replaceAll(text, L"\x0BC6\x0BBE", L"\x0BCA");
  replaceAll(text, L"\x0BC7\x0BBE", L"\x0BCB");
  replaceAll(text, L"\x0BC6\x0BD7", L"\x0BCC");
  std::wstring out;
  out.reserve(text.size());
  for (wchar_t c : text) {
    if (c == L'\r') c = L'\n';
    if (IsKeptChar(c)) out.push_back(c);
  }
  return out;
}

std::wstring TarnelPreformatterCpp::replaceTamilNumbers(std::wstring text) {
  for (wchar_t& c : text) {
    if (IsTamilDigit(c)) c = static_cast<wchar_t>(L'0' + (c - kTamilZero));
  }
  return tts::ReplaceRuns(
      text, [](wchar_t c) { return tts::IsAsciiDigit(c) || IsTamilNumeral(c); },
      [this](std::wstring_view run) { return evaluateTamilNumber(std::wstring(run)); });
}

// Reads a run of digits (ASCII or Tamil) and the numerals ௰ ௱ ௲ as the
// value they write: a digit waits for the numeral after it (௨௰ is 20); a
// numeral with no digit before it multiplies what has been read (௨௰௲ is
// 20000). A run without numerals is left as it is.
std::wstring TarnelPreformatterCpp::evaluateTamilNumber(std::wstring run) {
  bool hasNumeral = false;
  for (wchar_t c : run) hasNumeral = hasNumeral || IsTamilNumeral(c);
  if (!hasNumeral) return run;
  int64_t total = 0;
  int pending = -1;
  for (wchar_t c : run) {
    if (tts::IsAsciiDigit(c) || IsTamilDigit(c)) {
      pending = tts::IsAsciiDigit(c) ? c - L'0' : c - kTamilZero;
      continue;
    }
    if (!IsTamilNumeral(c)) continue;
    const int64_t m = c == kTamilTen ? 10 : c == kTamilHundred ? 100 : 1000;
    bool overflow;
    if (pending >= 0) {
      int64_t part = m * pending;
      overflow = __builtin_add_overflow(total, part, &total);
      pending = -1;
    } else if (total != 0) {
      overflow = __builtin_mul_overflow(total, m, &total);
    } else {
      total = m;
      overflow = false;
    }
    // A value beyond 64 bits is no number anyone writes this way: leave the
    // run as written.
    if (overflow) return run;
  }
  if (pending >= 0 && __builtin_add_overflow(total, pending, &total)) return run;
  const std::string digits = std::to_string(total);
  return std::wstring(digits.begin(), digits.end());
}

// Every currency amount written with a blank after its sign or code loses the
// blank ("₹ 500" becomes "₹500"), so that the amount is one token.
std::wstring TarnelPreformatterCpp::closeCurrencyNumberGap(std::wstring text) {
  std::wstring out;
  out.reserve(text.size());
  size_t done = 0;
  while (auto match = tts::FindCurrency(text, done)) {
    out.append(text, done, match->begin - done);
    for (size_t i = match->begin; i < match->end; ++i) {
      if (text[i] != L' ') out.push_back(text[i]);
    }
    done = match->end;
  }
  out.append(text, done, std::wstring::npos);
  return out;
}

}  // namespace velmor::tts
