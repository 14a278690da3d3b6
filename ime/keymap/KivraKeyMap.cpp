// The key map's state changes, the character helpers and the common start of
// a key.
#include "ime/keymap/KivraKeyMap.h"

#include <cstdarg>
#include <cstdio>

#include "ime/keymap/KeyMapInternal.h"

namespace velmor::keymap {
namespace {

// Keeps the state of a key sequence and turns codes, characters and keys into one another through
// lookup tables. A key enters through GetCharStringForKey, which hands the shared state and an
// output wrapper to the typewriter or the phonetic handler, chosen by layout. Between keys the
// state can be cleared, derived from the last character of a text, or put back from a saved copy.
// The syllable lookup joins a row code and a column code into one cell, and the free helpers touch
// no key map.
int RowIndex(char rowCode) {
  if (rowCode == 0) return 0;
  for (int i = 0; i < kSyllableRows; ++i)
    if (kRowSequence[i] == rowCode) return i;
  return -1;
}

// Unlike a row code, column code 0 has no meaning here and gives -1, which GetCompoundString turns
// into the empty string.
int ColumnIndex(char columnCode) {
  if (columnCode == 0) return -1;
  for (int i = 0; i < kSyllableColumns; ++i)
    if (kColumnSequence[i] == columnCode) return i;
  return -1;
}

constexpr char32_t kConsonantLetters[] = {0x0B95, 0x0B9A, 0x0B9F, 0x0BA4, 0x0BAA, 0x0BB1, 0x0BAF, 0x0BB0,
                                          0x0BB2, 0x0BB5, 0x0BB4, 0x0BB3, 0x0B99, 0x0B9E, 0x0BA3, 0x0BA8,
                                          0x0BAE, 0x0BA9, 0x0B9C, 0x0BB9, 0x0BB8, 0x0BB6, 0x0BB7};
// Parallel to kConsonantLetters: the code at index i belongs to the letter at index i, so 0x0BB1
// at index 5 has code 'R'. Both must be edited together.
constexpr char kConsonantCodes[] = "kcdtpRyrlvzLgGNwmnjhSHs";
// The extra 1 is the string's terminating 0. Only the lengths are compared; a swapped order still
// compiles.
static_assert(sizeof(kConsonantCodes) == sizeof(kConsonantLetters) / sizeof(char32_t) + 1);

}  // namespace

void KivraKeyMap::SetKeyboardLayout(std::int32_t layoutId) {
  m_state.kbdType = layoutId;
  ResetKeyStringGlobals();
}

void KivraKeyMap::ResetKeyStringGlobals() {
  m_state.vowelChar = 0;
  m_state.wytiwygVowelLeftHalf = 0;
  m_state.prevKeyType = RESET_SEQ;
  m_state.firstConsoKey = 0;
  m_state.T99PulliHandled = 0;
  m_state.lastConsoChar = 0;
  m_state.lastCompositionChar = 0;
  // Stays 1 until GetCharStringForKey takes the next key.
  m_state.startFreshSeq = 1;
}

// The pulli 0x0BCD counts as VOWEL_KEY, since it closes the consonant as a vowel sign does. A left
// sign gives LEFT_SIGN even if its consonant stands before it, because only one character is seen.
// Anything unlisted, 0 included, gives FRESH_SEQ.
std::int32_t PrevKeyTypeFromLastChar(char32_t ch) {
  if ((ch >= 0x0B85 && ch <= 0x0B8A) || (ch >= 0x0B8E && ch <= 0x0B90) || (ch >= 0x0B92 && ch <= 0x0B94))
    return VOWEL_KEY;
  if (IsConsonant(ch)) return FIRST_CONSO;
  if (IsLeftVowelSign(ch)) return LEFT_SIGN;
  if ((ch >= 0x0BBE && ch <= 0x0BC2) || (ch >= 0x0BCA && ch <= 0x0BCD)) return VOWEL_KEY;
  return FRESH_SEQ;
}

void KivraKeyMap::UpdatePrevKeyTypesForLastChar(char32_t ch) { m_state.prevKeyType = PrevKeyTypeFromLastChar(ch); }

void KivraKeyMap::RestoreLastConsonant(char rowCode) {
  m_state.lastConsoChar = rowCode;
  m_state.T99PulliHandled = 0;
}

void KivraKeyMap::RestoreSequence(const KivraKeyMapState& saved) {
  // The assignment below overwrites the whole state, so the two settings are set aside first.
  const std::int32_t layout = m_state.kbdType;
  const bool autoPulli = m_state.autoPulli;
  m_state = saved;
  m_state.kbdType = layout;
  m_state.autoPulli = autoPulli;
}

bool IsConsonant(char32_t ch) {
  for (char32_t c : kConsonantLetters)
    if (c == ch) return true;
  return false;
}

char ConsonantRowCode(char32_t ch) {
  for (std::size_t i = 0; i < sizeof(kConsonantLetters) / sizeof(char32_t); ++i)
    if (kConsonantLetters[i] == ch) return kConsonantCodes[i];
  return 0;
}

bool IsLeftVowelSign(char32_t ch) { return ch >= 0x0BC6 && ch <= 0x0BC8; }

// The last range takes in the pulli 0x0BCD as well as the two-part signs.
bool IsVowelSign(char32_t ch) {
  return (ch >= 0x0BBE && ch <= 0x0BC2) || (ch >= 0x0BC6 && ch <= 0x0BC8) || (ch >= 0x0BCA && ch <= 0x0BCD);
}

bool IsTwoPartVowelSign(char32_t ch) { return ch >= 0x0BCA && ch <= 0x0BCC; }

char32_t LeftVowelSignFor(char32_t twoPartSign) {
  switch (twoPartSign) {
    case 0x0BCA:
      return 0x0BC6;
    case 0x0BCB:
      return 0x0BC7;
    // Shares its left half with 0x0BCA, so the left half alone does not tell the two apart.
    case 0x0BCC:
      return 0x0BC6;
    default:
      return 0;
  }
}

// Layout 10 is not in this list, although GetCharStringForKey sends it to the typewriter handler
// too.
bool IsWytiwygLayout(std::int32_t layoutId) {
  switch (layoutId) {
    case 3:
    case 4:
    case 5:
    case 8:
    case 9:
      return true;
    default:
      return false;
  }
}

bool KivraKeyMap::IsCurrentKeyboardWytiwyg() const { return IsWytiwygLayout(m_state.kbdType); }

const char32_t* GetCompoundString(char rowCode, char columnCode) {
  static constexpr char32_t kNothing[] = {0};
  const int row = RowIndex(rowCode);
  const int column = ColumnIndex(columnCode);
  if (row < 0 || column < 0) return kNothing;
  // The table is stored row by row: with row 2 and column 3 the cell is 2 * kSyllableColumns + 3.
  return encTable[row * kSyllableColumns + column].data();
}

std::size_t WStringLength(const char32_t* s) {
  std::size_t n = 0;
  while (s[n] != 0) ++n;
  return n;
}

void WStringCopy(char32_t* dest, std::size_t capacity, const char32_t* src) {
  if (capacity == 0) return;
  // Emptying the destination makes WStringCat start at index 0; a source that is the same buffer
  // would be lost.
  dest[0] = 0;
  WStringCat(dest, capacity, src);
}

void WStringCat(char32_t* dest, std::size_t capacity, const char32_t* src) {
  if (capacity == 0) return;
  // Stops at capacity - 1 even without a terminator, so the final write stays in bounds. With
  // capacity 10 at most 9 characters fit.
  std::size_t n = 0;
  while (n + 1 < capacity && dest[n] != 0) ++n;
  for (; *src != 0 && n + 1 < capacity; ++src) dest[n++] = *src;
  dest[n] = 0;
}

bool IsKeyMapped(std::int32_t upperCh, std::int32_t layoutId, bool shifted) {
  const char* set = shifted ? ShiftedKeySet(layoutId) : UnshiftedKeySet(layoutId);
  if (set == nullptr || upperCh < 33 || upperCh > 126) return false;
  return detail::OneOf(upperCh, set);
}

bool IsKeyMappedEx(std::int32_t ch, std::int32_t layoutId) {
  if (ch < 33 || ch > 126) return false;
  switch (layoutId) {
    case 3:
    case 4:
    case 5:
    case 9:
    case 10:
      // These layouts list the characters they leave alone, the ones below those they translate.
      return !detail::OneOf(ch, ExcludedKeySet(layoutId));
    case 0:
    case 1:
    case 2:
    case 7:
    case 8: {
      // The sets are searched by capital letter, so 'a' is looked up as 'A' in both the shifted
      // and the unshifted set.
      const std::int32_t upper = (ch >= 'a' && ch <= 'z') ? ch - 'a' + 'A' : ch;
      return IsKeyMapped(upper, layoutId, true) || IsKeyMapped(upper, layoutId, false);
    }
    default:
      return false;
  }
}

int GetUnmappedCharStringForKey(std::int32_t key, char32_t* out, bool shifted) {
  detail::Trace("Getting unmapped char for key %d, shifted is %d", key, shifted ? 1 : 0);
  int position = -1;
  for (int i = 0; i < kOptionKeyCount; ++i) {
    if (static_cast<std::int32_t>(OptionLayerKeys[i]) == key) {
      position = i;
      break;
    }
  }
  // The fallback is written first and replaced only when the key is found.
  out[0] = static_cast<char32_t>(key);
  if (position >= 0) {
    detail::Trace("Found position for key %d at %d", key, position);
    out[0] = shifted ? OptionLayerShifted[position] : OptionLayerUnshifted[position];
  }
  out[1] = 0;
  detail::Trace("Character at s[0] is %d", static_cast<int>(out[0]));
  return 0;
}

namespace detail {

// Reads the sign off the end of a sample syllable in row 'j'. A cell of one character has no sign
// to give, so the result is 0.
char32_t SignOfColumn(char column) {
  const char32_t* cell = GetCompoundString('j', column);
  const std::size_t n = WStringLength(cell);
  return n >= 2 ? cell[n - 1] : 0;
}

void Trace(const char* format, ...) {
  // Leaves before any formatting when debug logging is off, as this runs during typing. Longer
  // messages are cut to 127 characters.
  if (!log::DebugOn(kKeyMapLog)) return;
  char line[128];
  va_list args;
  va_start(args, format);
  std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  log::Debug(kKeyMapLog, [&] { return std::string(line); });
}

}  // namespace detail

int KivraKeyMap::GetCharStringForKey(std::int32_t key, std::int32_t prevKey, char32_t* out) {
  KivraKeyMapState& s = m_state;
  detail::Output output(out);
  s.startFreshSeq = 0;
  // The handler starts with the key itself as the output.
  output.Set(static_cast<char32_t>(key));
  switch (s.kbdType) {
    case 3:
    case 4:
    case 5:
    case 8:
    case 9:
    case 10:
      return detail::TypewriterKey(s, key, prevKey, output);
    // Any other layout id, 6 and unknown ones included, is handled as phonetic.
    default:
      return detail::PhoneticKey(s, key, prevKey, output);
  }
}

}  // namespace velmor::keymap
