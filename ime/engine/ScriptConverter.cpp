/*
 * Maps Tamil text one unit at a time through static lookup tables and drops units that have no
 * row. The UTF-16 entry points share Converted, which picks the table and, for Latin, widens the
 * text and goes through convertToTranslit. That function works in three passes over thread-local
 * buffers and returns a pointer into them, so Converted and transliterate copy the result before
 * another call on the same thread overwrites it. The UTF-16 convert instead hands its caller a
 * heap array to release with freeString.
 */
#include "ime/engine/ScriptConverter.h"

#include <algorithm>
#include <array>
#include <cwchar>
#include <optional>
#include <utility>

namespace velmor::engine {

namespace {

using Table = std::unordered_map<char32_t, char32_t>;

// On a repeated key insert keeps the first row and ignores the later one.
Table MakeTable(std::initializer_list<std::pair<const char32_t, char32_t>> rows) {
  Table table;
  table.reserve(rows.size());
  for (const auto& row : rows) table.insert(row);
  return table;
}

// Stand-ins for the two-letter vowels, expanded by the transliteration's
// second pass.
constexpr char32_t kAiMark = 0x00A4;
// No other row of the transliteration table yields either mark, so the second pass cannot mistake
// a real letter for one.
constexpr char32_t kAuMark = 0x00A7;

// The consonant transliterations, which take an inherent "a".
bool IsConsonantLetter(char32_t value) {
  // These must stay equal to the consonant values of tamilToTranslitMap; a consonant added there
  // but not here would lose its inherent "a".
  static constexpr std::array<char32_t, 23> kLetters = {U'c',   U'h',   U'j',   U'k',   U'l',   U'm',   U'n',   U'p',
                                                        U'r',   U's',   U't',   U'v',   U'y',   0x1E6D, 0x1E5F, 0x1E3B,
                                                        0x1E37, 0x1E45, 0x00F1, 0x1E47, 0x1E49, 0x015B, 0x1E63};
  return std::find(kLetters.begin(), kLetters.end(), value) != kLetters.end();
}

// Vowel signs (U+0BBE..U+0BC2, U+0BC6..U+0BC8, U+0BCA..U+0BCC) and the virama.
bool SuppressesInherentVowel(wchar_t unit) {
  return (unit >= 0x0BBE && unit <= 0x0BC2) || (unit >= 0x0BC6 && unit <= 0x0BC8) ||
         (unit >= 0x0BCA && unit <= 0x0BCC) || unit == 0x0BCD;
}

void AppendCodePoint(std::u16string& out, char32_t code) {
  if (code > 0xFFFF) {
    // U+11013, for example, has the offset 0x1013, which gives 0xD800 + 4 = 0xD804 and then 0xDC00
    // + 0x13 = 0xDC13.
    out += static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10));
    out += static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF));
  } else {
    out += static_cast<char16_t>(code);
  }
}

// The caller owns the array. Empty text still allocates one unit for the terminator, so it differs
// from a null answer.
char16_t* CopyOut(const std::u16string& text) {
  auto* out = new char16_t[text.size() + 1];
  std::copy(text.begin(), text.end(), out);
  out[text.size()] = 0;
  return out;
}

size_t Length16(const char16_t* text) {
  size_t n = 0;
  while (text[n] != 0) ++n;
  return n;
}

// The per-thread buffers of the transliteration. 29 characters give at most
// 58 characters (each yields at most two) and the terminator.
struct TranslitBuffers {
  // A character grows either in the first pass (consonant plus "a") or in the second (mark to two
  // letters), never in both. Raising kMaxTranslitLength to 30 would need 61 elements, more than
  // returnBuffer has.
  std::array<char16_t, 64> tempBuffer{};
  std::array<char16_t, 64> finalBuffer{};
  std::array<wchar_t, 60> returnBuffer{};
};

thread_local TranslitBuffers translitBuffers;

}  // namespace

const Table& ScriptConverter::tamilToBrahmiMap() {
  static const Table table = MakeTable({
      {0x0B95, 0x11013}, {0x0B9A, 0x11018}, {0x0B9F, 0x1101D}, {0x0BA4, 0x11022}, {0x0BAA, 0x11027}, {0x0BB1, 0x11036},
      {0x0BAF, 0x1102C}, {0x0BB0, 0x1102D}, {0x0BB2, 0x1102E}, {0x0BB5, 0x1102F}, {0x0BB4, 0x11035}, {0x0BB3, 0x11034},
      {0x0B99, 0x11017}, {0x0B9E, 0x1101C}, {0x0BA3, 0x11021}, {0x0BA8, 0x11026}, {0x0BAE, 0x1102B}, {0x0BA9, 0x11037},
      {0x0B9C, 0x1101A}, {0x0BB9, 0x11033}, {0x0BB6, 0x11030}, {0x0BB7, 0x11031}, {0x0BB8, 0x11032}, {0x0B85, 0x11005},
      {0x0B86, 0x11006}, {0x0B87, 0x11007}, {0x0B88, 0x11008}, {0x0B89, 0x11009}, {0x0B8A, 0x1100A}, {0x0B8E, 0x11071},
      {0x0B8F, 0x1100F}, {0x0B90, 0x11010}, {0x0B92, 0x11072}, {0x0B93, 0x11011}, {0x0B94, 0x11012}, {0x0BBE, 0x11038},
      {0x0BBF, 0x1103A}, {0x0BC0, 0x1103B}, {0x0BC1, 0x1103C}, {0x0BC2, 0x1103D}, {0x0BC6, 0x11073}, {0x0BC7, 0x11042},
      {0x0BC8, 0x11043}, {0x0BCA, 0x11074}, {0x0BCB, 0x11044}, {0x0BCC, 0x11045}, {0x0BCD, 0x11070}, {0x0BE6, 0x11066},
      {0x0BE7, 0x11067}, {0x0BE8, 0x11068}, {0x0BE9, 0x11069}, {0x0BEA, 0x1106A}, {0x0BEB, 0x1106B}, {0x0BEC, 0x1106C},
      {0x0BED, 0x1106D}, {0x0BEE, 0x1106E}, {0x0BEF, 0x1106F},
  });
  return table;
}

const Table& ScriptConverter::tamilToVatteluttuMap() {
  static const Table table = MakeTable({{0x0B85, 0x11FC1}, {0x0B86, 0x11FC2}, {0x0B87, 0x11FC3}, {0x0B88, 0x11FC4}});
  return table;
}

const Table& ScriptConverter::tamilToTranslitMap() {
  // The virama's 0 writes nothing, yet the virama still suppresses the "a" of the consonant before
  // it, because the first pass looks at the input and not at the output.
  static const Table table = MakeTable({
      {0x0B95, U'k'},    {0x0B9A, U'c'},    {0x0B9F, 0x1E6D}, {0x0BA4, U't'},    {0x0BAA, U'p'},    {0x0BB1, 0x1E5F},
      {0x0BAF, U'y'},    {0x0BB0, U'r'},    {0x0BB2, U'l'},   {0x0BB5, U'v'},    {0x0BB4, 0x1E3B},  {0x0BB3, 0x1E37},
      {0x0B99, 0x1E45},  {0x0B9E, 0x00F1},  {0x0BA3, 0x1E47}, {0x0BA8, U'n'},    {0x0BAE, U'm'},    {0x0BA9, 0x1E49},
      {0x0B9C, U'j'},    {0x0BB9, U'h'},    {0x0BB6, 0x015B}, {0x0BB7, 0x1E63},  {0x0BB8, U's'},    {0x0B85, U'a'},
      {0x0B86, 0x0101},  {0x0B87, U'i'},    {0x0B88, 0x012B}, {0x0B89, U'u'},    {0x0B8A, 0x016B},  {0x0B8E, U'e'},
      {0x0B8F, 0x0113},  {0x0B90, kAiMark}, {0x0B92, U'o'},   {0x0B93, 0x014D},  {0x0B94, kAuMark}, {0x0BBE, 0x0101},
      {0x0BBF, U'i'},    {0x0BC0, 0x012B},  {0x0BC1, U'u'},   {0x0BC2, 0x016B},  {0x0BC6, U'e'},    {0x0BC7, 0x0113},
      {0x0BC8, kAiMark}, {0x0BCA, U'o'},    {0x0BCB, 0x014D}, {0x0BCC, kAuMark}, {0x0BCD, 0},
  });
  return table;
}

namespace {

// The converted text of `convert` (non-null text), or no value when the
// transliteration refuses the text for its length.
std::optional<std::u16string> Converted(const char16_t* text, TargetScript script) {
  const size_t n = Length16(text);
  std::u16string out;
  if (script == TARGET_SCRIPT_LATIN) {
    // Tested here as well as in convertToTranslit, because the loop below would turn that
    // function's null into an empty text and hide the refusal.
    if (n > ScriptConverter::kMaxTranslitLength) return std::nullopt;
    std::wstring wide(text, text + n);  // one element per unit
    const wchar_t* latin = ScriptConverter::convertToTranslit(wide.c_str());
    for (; latin && *latin; ++latin) AppendCodePoint(out, static_cast<char32_t>(*latin));
    return out;
  }
  const Table& table =
      script == TARGET_SCRIPT_BRAHMI ? ScriptConverter::tamilToBrahmiMap() : ScriptConverter::tamilToVatteluttuMap();
  // Each unit adds at most one surrogate pair, so the appends never reallocate.
  out.reserve(2 * n);
  for (size_t i = 0; i < n; ++i) {
    const auto row = table.find(text[i]);
    if (row != table.end()) AppendCodePoint(out, row->second);
  }
  return out;
}

}  // namespace

char16_t* ScriptConverter::convert(const char16_t* text, TargetScript script) {
  if (!text) return nullptr;
  const std::optional<std::u16string> converted = Converted(text, script);
  return converted ? CopyOut(*converted) : nullptr;
}

const wchar_t* ScriptConverter::convert(const wchar_t* text, TargetScript script) {
  // A non-null answer here points into the thread's buffer and must not go to freeString.
  if (!text || script != TARGET_SCRIPT_LATIN) return nullptr;
  return convertToTranslit(text);
}

const wchar_t* ScriptConverter::convertToTranslit(const wchar_t* text) {
  if (!text) return nullptr;
  const size_t n = std::wcslen(text);
  if (n > kMaxTranslitLength) return nullptr;
  const Table& table = tamilToTranslitMap();
  TranslitBuffers& buffers = translitBuffers;

  // First pass: letters, with the inherent "a" after a consonant that no
  // vowel sign or virama follows.
  size_t used = 0;
  // For U+0B85 U+0BAE U+0BCD U+0BAE U+0BBE this writes "a", "m" without a vowel because the virama
  // follows, nothing for the virama, "m" without a vowel because a sign follows, then U+0101:
  // "ammā". A lone U+0B95 gives "ka".
  for (size_t i = 0; i < n; ++i) {
    const auto row = table.find(static_cast<char32_t>(text[i]));
    if (row == table.end() || row->second == 0) continue;
    const char32_t value = row->second;
    buffers.tempBuffer[used++] = static_cast<char16_t>(value);  // every value lies below U+FFFF
    // Only the directly following input character counts: if an unmapped character stands between
    // consonant and sign, the "a" is written.
    if (IsConsonantLetter(value) && !(i + 1 < n && SuppressesInherentVowel(text[i + 1]))) {
      buffers.tempBuffer[used++] = u'a';
    }
  }
  buffers.tempBuffer[used] = 0;

  // Second pass: the two-letter vowels.
  size_t expanded = 0;
  for (size_t i = 0; i < used; ++i) {
    const char16_t unit = buffers.tempBuffer[i];
    // U+0B95 U+0BC8 arrives as "k" and kAiMark and leaves as "kai".
    if (unit == kAiMark || unit == kAuMark) {
      buffers.finalBuffer[expanded++] = u'a';
      buffers.finalBuffer[expanded++] = unit == kAiMark ? u'i' : u'u';
    } else {
      buffers.finalBuffer[expanded++] = unit;
    }
  }
  // The widening loop runs up to and including this index, so this zero also terminates the
  // returned text.
  buffers.finalBuffer[expanded] = 0;

  // Third pass: widen.
  for (size_t i = 0; i <= expanded; ++i) buffers.returnBuffer[i] = buffers.finalBuffer[i];
  return buffers.returnBuffer.data();
}

void ScriptConverter::freeString(char16_t* text) { delete[] text; }

std::u16string ScriptConverter::convertToString(const std::u16string& text, TargetScript script) {
  // A refused text and one without any mapped character both come out empty here; the pointer
  // version of convert tells them apart. Passing c_str() also means that an embedded NUL ends the
  // text.
  return Converted(text.c_str(), script).value_or(std::u16string());
}

std::wstring ScriptConverter::transliterate(const std::wstring& text) {
  const wchar_t* latin = convertToTranslit(text.c_str());
  return latin ? std::wstring(latin) : std::wstring();
}

}  // namespace velmor::engine
