// The keyboard layout engine: turns one typed key into Tamil text.
//
// A KivraKeyMap holds the layout and the state of the key sequence being
// typed; each key translator owns one, so every input context types its own
// sequence in its own layout. The read-only tables of KeyMapTables.h and the
// character helpers below are shared free functions. For each key the engine
// is given the key's character, the previous key and a small output buffer;
// it writes the text to insert and returns a delete instruction:
//   0   append the text;
//   n>0 remove the last n characters of the composition first;
//   -1  the text replaces the whole text the previous key produced (the key
//       translator turns this into a count).
// A key map is used by one thread at a time; nothing here allocates.
#pragma once

#include <cstddef>
#include <cstdint>

namespace velmor::keymap {

// Size of the buffer GetCharStringForKey writes, terminating 0 included.
inline constexpr int kKeyOutputSize = 10;

// Layout ids.
enum KeyboardLayoutId : std::int32_t {
  kLayoutKivra = 0,
  kLayoutTamil99 = 1,
  kLayoutVelmor7 = 2,
  kLayoutTypewriter3 = 3,
  kLayoutNewTypewriter = 4,
  kLayoutOldTypewriter = 5,
  kLayoutEmpty6 = 6,
  kLayoutVelmor6 = 7,
  kLayoutVelmorBamini = 8,
  kLayoutTnTypewriter = 9,
  kLayoutInscript = 10,
};

// State of the current key sequence.
enum PrevKeyType : std::int32_t {
  RESET_SEQ = 0,         // after a layout change or a reset; like FRESH_SEQ
  FRESH_SEQ = 1,         // the next key begins a new sequence
  VOWEL_KEY = 2,         // the last key produced or attached a vowel
  SECOND_VOWEL_KEY = 3,  // the last two keys formed a two-key vowel
  FIRST_CONSO = 4,       // the last key was a consonant key
  SECOND_CONSO = 5,      // the last two keys formed a two-key consonant
  THIRD_CONSO = 6,       // the last three keys formed a three-key consonant
  PREFIX_SIGN = 7,       // typewriter 5, 9: a sign typed before its consonant waits
  LEFT_SIGN = 8,         // typewriter: a left vowel sign waits as a placeholder
  SYLLABLE_KEY = 9,      // typewriter: consonant and vowel typed in one stroke
};

// The state of one key map. All zero at the start (layout 0, automatic pulli
// on).
struct KivraKeyMapState {
  std::int32_t kbdType = 0;
  std::int32_t prevKeyType = RESET_SEQ;
  char vowelChar = 0;                     // column code of the vowel last applied
  char lastConsoChar = 0;                 // row code a following vowel attaches to
  std::int32_t firstConsoKey = 0;         // key that began the current cluster
  std::int32_t wytiwygVowelLeftHalf = 0;  // typewriter: left sign or ஒ waiting
  std::uint8_t T99PulliHandled = 0;       // Tamil99: previous key added a pulli
  std::int32_t lastCompositionChar = 0;
  bool autoPulli = true;  // the Tamil99 automatic pulli applies
  std::uint8_t startFreshSeq = 0;
};

// The engine with its own state: layout 0 and the automatic pulli on until
// told otherwise.
class KivraKeyMap {
 public:
  // Translation of one key. `out` must hold kKeyOutputSize units.
  int GetCharStringForKey(std::int32_t key, std::int32_t prevKey, char32_t* out);

  // A layout change and a reset clear the sequence; neither touches the
  // automatic pulli switch.
  void SetKeyboardLayout(std::int32_t layoutId);
  std::int32_t GetKeyboardLayout() const { return m_state.kbdType; }
  void ResetKeyStringGlobals();
  void SetLastCompositionChar(std::int32_t unit) { m_state.lastCompositionChar = unit; }
  void UpdatePrevKeyTypesForLastChar(char32_t ch);
  void ResetPrevKeyType() { m_state.prevKeyType = FRESH_SEQ; }
  void EnableAutoPulli() { m_state.autoPulli = true; }
  void DisableAutoPulli() { m_state.autoPulli = false; }
  void SetWytiwygVowelLeftHalf(char32_t ch) { m_state.wytiwygVowelLeftHalf = static_cast<std::int32_t>(ch); }
  bool IsCurrentKeyboardWytiwyg() const;

  // After a deletion the key translator sets the sequence state from the text
  // that remains: the state, and the consonant a following vowel attaches to
  // (a row code, 0 for none); the Tamil99 automatic-pulli mark is cleared.
  void SetPrevKeyType(std::int32_t type) { m_state.prevKeyType = type; }
  void RestoreLastConsonant(char rowCode);
  // Puts back the sequence state of an earlier moment (`saved`, taken with
  // state()); the layout and the automatic pulli switch stay as they are.
  void RestoreSequence(const KivraKeyMapState& saved);

  const KivraKeyMapState& state() const { return m_state; }

 private:
  KivraKeyMapState m_state;
};

// The sequence state a text ending with `ch` leaves.
std::int32_t PrevKeyTypeFromLastChar(char32_t ch);

bool IsConsonant(char32_t ch);
bool IsLeftVowelSign(char32_t ch);
bool IsVowelSign(char32_t ch);
bool IsTwoPartVowelSign(char32_t ch);
char32_t LeftVowelSignFor(char32_t twoPartSign);
// Whether a layout is a typewriter layout (3, 4, 5, 8, 9): what is typed is
// what is shown, vowel signs in the order they appear, deletion undoable in
// typing order.
bool IsWytiwygLayout(std::int32_t layoutId);
// Row code of a consonant letter ("k" for க, ...); 0 for anything else.
char ConsonantRowCode(char32_t ch);

// The syllable table's cell for a row and a column code (read-only, lives as
// long as the program). Row code 0 selects the vowel row; an unknown row or
// column code gives "".
const char32_t* GetCompoundString(char rowCode, char columnCode);

// Bounded copies of 0-terminated 32-bit strings; the result is always
// 0-terminated within `capacity` units (capacity > 0), excess is dropped.
void WStringCopy(char32_t* dest, std::size_t capacity, const char32_t* src);
void WStringCat(char32_t* dest, std::size_t capacity, const char32_t* src);
std::size_t WStringLength(const char32_t* s);

// Whether a layout translates a character.
bool IsKeyMappedEx(std::int32_t ch, std::int32_t layoutId);
// The per-layout sets behind IsKeyMappedEx for layouts 0, 1, 2, 7 and 8.
bool IsKeyMapped(std::int32_t upperCh, std::int32_t layoutId, bool shifted);

// The Option layer: writes the character of the key (unshifted or shifted
// table), or the key itself when the layer has no such key; returns 0. No
// key map's state is touched. `out` must hold kKeyOutputSize units.
int GetUnmappedCharStringForKey(std::int32_t key, char32_t* out, bool shifted);

}  // namespace velmor::keymap
