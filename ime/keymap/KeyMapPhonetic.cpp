// The phonetic procedure (layouts 0, 1, 2 and 7; also every id whose rows are
// empty): consonant keys open a cluster that following keys may extend, vowel
// keys attach to the last consonant.
#include "ime/keymap/KeyMapInternal.h"

namespace velmor::keymap::detail {
namespace {

constexpr char32_t kAytham = 0x0B83;
constexpr char32_t kOm = 0x0BD0;
constexpr char32_t kRupee = 0x20B9;
// The row of the bare signs (Kivra's backslash, Tamil99's "^"): a vowel key
// after its key gives the sign alone.
constexpr char kBareSignRow = '^';

bool IsNamedPhoneticLayout(std::int32_t id) { return id == 0 || id == 1 || id == 2 || id == 7; }

// First position where row `a` holds keyA and row `b` holds keyB.
int FindPair(const LayoutRows& rows, LayoutRow a, std::int32_t keyA, LayoutRow b, std::int32_t keyB) {
  const int n = RowLength(rows[a]);
  for (int i = 0; i < n; ++i)
    if (KeyAt(rows[a], i, keyA) && KeyAt(rows[b], i, keyB)) return i;
  return -1;
}

int FindTriple(const LayoutRows& rows, std::int32_t c3, std::int32_t c2, std::int32_t c1) {
  const int n = RowLength(rows[C3Keys]);
  for (int i = 0; i < n; ++i)
    if (KeyAt(rows[C3Keys], i, c3) && KeyAt(rows[C2Keys], i, c2) && KeyAt(rows[C1Keys], i, c1)) return i;
  return -1;
}

// Tamil99 automatic pulli: the previous-key/key pairs that take it.
bool TakesAutoPulli(std::int32_t prevKey, std::int32_t key) {
  static constexpr char kPairs[][2] = {{'b', 'h'}, {']', '['}, {';', 'l'}, {'p', 'o'}, {'k', 'j'}, {'i', 'u'}};
  for (const auto& pair : kPairs)
    if (prevKey == pair[0] && key == pair[1]) return true;
  return key == prevKey && key != 'Y' && key != '^';
}

void TracePrevKeyType(std::int32_t type) {
  switch (type) {
    case RESET_SEQ:
    case FRESH_SEQ:
      Trace("- Prev key was FRESH_SEQ");
      break;
    case FIRST_CONSO:
      Trace("- Prev key was FIRST_CONSO");
      break;
    case SECOND_CONSO:
      Trace("- Prev key was SECOND_CONSO");
      break;
    case THIRD_CONSO:
      Trace("- Prev key was THIRD_CONSO");
      break;
    default:
      Trace("- Prev key UNKNOWN");
      break;
  }
}

// A vowel key after a consonant: the syllable of the waiting consonant.
bool AttachVowel(KivraKeyMapState& s, const LayoutRows& rows, std::int32_t key, Output& out) {
  const int v = FindKey(rows[V1Keys], key, true);
  if (v < 0) return false;
  s.vowelChar = CodeAt(rows[V1Codes], v);
  out.Set(GetCompoundString(s.lastConsoChar, s.vowelChar));
  s.prevKeyType = VOWEL_KEY;
  return true;
}

// Step 2: the key continues the current sequence. Returns true with `result`
// set when it did.
bool ContinueSequence(KivraKeyMapState& s, const LayoutRows& rows, std::int32_t key, std::int32_t prevKey, char column,
                      Output& out, int& result) {
  const std::int32_t layout = s.kbdType;
  TracePrevKeyType(s.prevKeyType);
  switch (s.prevKeyType) {
    case VOWEL_KEY: {
      const int p = FindPair(rows, V2Keys, key, V1Keys, prevKey);
      if (p >= 0) {
        s.vowelChar = CodeAt(rows[V2Codes], p);
        out.Set(GetCompoundString(s.lastConsoChar, s.vowelChar));
        if (layout != 0) s.lastConsoChar = 0;
        s.prevKeyType = SECOND_VOWEL_KEY;
        result = -1;
        return true;
      }
      if (layout == 0 && AttachVowel(s, rows, key, out)) {  // a vowel after a vowel replaces it
        result = -1;
        return true;
      }
      return false;
    }
    case SECOND_VOWEL_KEY:
      if (layout == 0 && AttachVowel(s, rows, key, out)) {
        result = -1;
        return true;
      }
      return false;
    case FIRST_CONSO: {
      if ((layout == 0 || layout == 1) && prevKey == '^') {
        const int e = FindKey(T99EscapesKey, key, false);
        if (e >= 0) {
          Trace("-- Processing escape");
          out.Set(static_cast<char32_t>(T99EscapesChar[e]));
          s.prevKeyType = FRESH_SEQ;
          result = -1;
          return true;
        }
      }
      const int p = FindPair(rows, C2Keys, key, C1Keys, prevKey);
      if (p >= 0) {
        Trace("-- key in C2Keys and prevKey in C1Keys. vpos=%d", p);
        s.lastConsoChar = CodeAt(rows[C2Codes], p);
        s.prevKeyType = s.lastConsoChar == 'W' ? FRESH_SEQ : SECOND_CONSO;  // ஸ்ரீ is complete
        out.Set(GetCompoundString(s.lastConsoChar, column));
        const char next = CodeAt(rows[NextCodes], p);
        if (HasCode(next)) {
          s.lastConsoChar = next;
          result = 2;
        } else {
          result = -1;
        }
        return true;
      }
      if (FindKey(rows[V1Keys], key, true) >= 0) {
        Trace("-- key in V1Keys");
        AttachVowel(s, rows, key, out);
        result = -1;
        if (s.T99PulliHandled) {  // only the second consonant of the pair takes the vowel
          s.T99PulliHandled = 0;
          result = 1;
        }
        return true;
      }
      Trace("-- key not in C2Keys or V1Keys");
      return false;
    }
    case SECOND_CONSO: {
      const int p = FindTriple(rows, key, prevKey, s.firstConsoKey);
      if (p >= 0) {
        s.prevKeyType = THIRD_CONSO;
        s.lastConsoChar = CodeAt(rows[C3Codes], p);
        out.Set(GetCompoundString(s.lastConsoChar, column));
        const char next = CodeAt(rows[NextCodes], p);
        if (HasCode(next)) {
          s.lastConsoChar = next;
          result = next == 'c' ? 2 : 4;
        } else {
          result = -1;
        }
        return true;
      }
      if (AttachVowel(s, rows, key, out)) {
        result = -1;
        return true;
      }
      return false;
    }
    case THIRD_CONSO:
      if (AttachVowel(s, rows, key, out)) {
        result = -1;
        return true;
      }
      return false;
    default:
      return false;
  }
}

// Step 3: the key begins a new sequence.
int FreshSequence(KivraKeyMapState& s, const LayoutRows& rows, std::int32_t key, std::int32_t prevKey, char column,
                  Output& out) {
  const std::int32_t layout = s.kbdType;
  s.startFreshSeq = 1;
  Trace("--- Starting a fresh squence");
  out.Set(static_cast<char32_t>(key));
  std::int32_t k = key;
  // Kivra: "n" at the start of a word is ந, elsewhere ன.
  if (layout == 0 && key == 'n' && (prevKey == 0 || prevKey == 9 || prevKey == 13 || prevKey == 32)) k = 'w';

  const int c = FindKey(rows[C1Keys], k, true);
  if (c >= 0) {
    s.lastConsoChar = CodeAt(rows[C1Codes], c);
    // ஸ்ரீ is complete in itself: a following key starts afresh, as after the
    // two-key ஸ்ரீ, so a vowel key cannot cut it down to an empty syllable.
    s.prevKeyType = s.lastConsoChar == 'W' ? FRESH_SEQ : FIRST_CONSO;
    s.firstConsoKey = k;
    s.vowelChar = column;
    Trace("---- key is a conso. checking for autopulli");
    Trace("----- Enabled: %d, Handled %d, Type %d", 1, 0, 1);
    if (layout == 1 && s.autoPulli && !s.T99PulliHandled) {
      const int p = FindKey(rows[C1Keys], prevKey, true);
      if (p >= 0 && TakesAutoPulli(prevKey, key)) {
        Trace("------ Adding (auto)pulli");
        const char prevCode = CodeAt(rows[C1Codes], p);
        out.Set(GetCompoundString(prevCode, 'q'));
        out.Append(GetCompoundString(s.lastConsoChar, 'a'));
        s.T99PulliHandled = 1;
        return -1;
      }
    }
    s.T99PulliHandled = 0;
    if (s.lastConsoChar == kBareSignRow && s.lastCompositionChar == static_cast<std::int32_t>(kPulli)) {
      // The bare-sign key after a pulli adds no second pulli: it closes the
      // consonant, and a vowel key after it gives the independent vowel.
      s.lastConsoChar = 0;
      out.Clear();
      return 0;
    }
    out.Set(GetCompoundString(s.lastConsoChar, column));
    return 0;
  }
  const int v = FindKey(rows[V1Keys], k, true);
  if (v >= 0) {
    s.prevKeyType = VOWEL_KEY;
    s.lastConsoChar = 0;
    s.firstConsoKey = 0;
    s.vowelChar = CodeAt(rows[V1Codes], v);
    out.Set(GetCompoundString(0, s.vowelChar));
    return 0;
  }
  const int o = FindKey(rows[OtherKeys], k, true);
  if (o >= 0) {
    s.prevKeyType = FRESH_SEQ;
    const char ch = CharAt(rows[OtherChars], o);
    if (ch != 0) {
      out.Set(static_cast<char32_t>(ch));
    } else {
      out.Clear();
    }
    return 0;
  }
  s.lastConsoChar = 0;
  s.firstConsoKey = 0;
  s.prevKeyType = FRESH_SEQ;
  return 0;
}

}  // namespace

int PhoneticKey(KivraKeyMapState& s, std::int32_t key, std::int32_t prevKey, Output& out) {
  const std::int32_t layout = s.kbdType;
  if (!IsNamedPhoneticLayout(layout)) {  // empty slot or unknown id: every key passes unchanged
    s.lastConsoChar = 0;
    s.firstConsoKey = 0;
    s.prevKeyType = FRESH_SEQ;
    return 0;
  }
  const LayoutRows& rows = kbdTable[layout];    // a named layout: its id is a slot
  const char column = layout == 0 ? 'q' : 'a';  // Kivra's consonant keys give the dead consonant

  // Step 1: fixed keys.
  if (layout == 0 && prevKey == 'O' && key == 'M') {
    out.Set(kOm);
    return -1;
  }
  if ((layout == 1 && key == 'F') || (layout == 0 && key == 'q')) {
    out.Set(kAytham);
    return 0;
  }
  if (layout == 0 && key == 'f') {  // "f f" adds a pulli to a bare consonant
    if (prevKey == 'f' && IsConsonant(static_cast<char32_t>(s.lastCompositionChar))) {
      out.Set(kPulli);
    } else {
      out.Clear();
    }
    s.prevKeyType = FRESH_SEQ;
    return 0;
  }
  if (prevKey == '$' && key == '$') {
    out.Set(kRupee);
    return 1;
  }

  // Step 2: continue the sequence.
  int result = 0;
  if (ContinueSequence(s, rows, key, prevKey, column, out, result)) {
    if (s.prevKeyType != SECOND_CONSO) s.firstConsoKey = '0';
    return result;
  }
  // Step 3: a fresh sequence.
  return FreshSequence(s, rows, key, prevKey, column, out);
}

}  // namespace velmor::keymap::detail
