// The typewriter procedure (layouts 3, 4, 5, 8, 9) and Inscript (10): keys
// type what is printed on them, with left vowel signs typed before their
// consonant (waiting as a placeholder: U+200B and the sign).
#include "ime/keymap/KeyMapInternal.h"

namespace velmor::keymap::detail {
namespace {

constexpr char32_t kSignAA = 0x0BBE;  // ா
constexpr char32_t kSignII = 0x0BC0;  // ீ
constexpr char32_t kSignU = 0x0BC1;   // ு
constexpr char32_t kSignUU = 0x0BC2;  // ூ
constexpr char32_t kSignE = 0x0BC6;   // ெ
constexpr char32_t kSignEE = 0x0BC7;  // ே
constexpr char32_t kSignO = 0x0BCA;   // ொ
constexpr char32_t kSignOO = 0x0BCB;  // ோ
constexpr char32_t kSignAU = 0x0BCC;  // ௌ
constexpr char32_t kAuLengthMark = 0x0BD7;
constexpr char32_t kVowelO = 0x0B92;   // ஒ
constexpr char32_t kVowelAU = 0x0B94;  // ஔ
constexpr char32_t kKsha[] = {0x0B95, kPulli, 0x0BB7, 0};
constexpr char32_t kShri[] = {0x0BB8, kPulli, 0x0BB0, 0x0BC0, 0};

void Placeholder(Output& out, char32_t sign) {
  out.Set(kZeroWidthSpace);
  out.Append(sign);
}

int InscriptKey(KivraKeyMapState& s, std::int32_t key, Output& out) {
  s.prevKeyType = FRESH_SEQ;
  // க்ஷ and ஸ்ரீ are whole clusters typed with one key; they are added after
  // the text before them, like every other Inscript key.
  if (key == 'x' || key == 'X') {
    out.Set(kKsha);
    return 0;
  }
  if (key == '>') {
    out.Set(kShri);
    return 0;
  }
  const int p = FindKey(InscriptTAKeys, key, false);
  if (p >= 0) out.Set(InscriptTAChars[p]);
  s.lastConsoChar = 0;
  s.wytiwygVowelLeftHalf = 0;
  return 0;
}

// The first OtherKeys key after a pending ெ or ஒ joins it into ௌ or ஔ.
int Ligature(KivraKeyMapState& s, Output& out) {
  if (s.prevKeyType == LEFT_SIGN) {  // the sign still waits for its consonant
    out.Clear();
    return 0;
  }
  out.Set(s.wytiwygVowelLeftHalf == static_cast<std::int32_t>(kSignE) ? kSignAU : kVowelAU);
  s.prevKeyType = VOWEL_KEY;
  s.wytiwygVowelLeftHalf = 0;
  return 1;
}

// Step 1: rules of single layouts. Returns true with `result` set when one
// applied.
bool LayoutRule(KivraKeyMapState& s, std::int32_t key, std::int32_t prevKey, Output& out, int& result) {
  const std::int32_t layout = s.kbdType;
  if ((layout == 4 || layout == 5) && key == '`') {
    // A second backquote turns the apostrophe into a double quote (not a ௌ
    // or ஔ that the first backquote made).
    const std::int32_t last = s.lastCompositionChar;
    if (prevKey == '`' && last != static_cast<std::int32_t>(kSignAU) && last != static_cast<std::int32_t>(kVowelAU)) {
      out.Set(U'"');
      result = 1;
    } else {
      out.Set(U'\'');
      result = 0;
    }
    return true;
  }
  if (layout == 8 && (s.prevKeyType == VOWEL_KEY || (s.prevKeyType == LEFT_SIGN && s.wytiwygVowelLeftHalf != 0))) {
    result = 1;
    if (prevKey == 'p' && (key == 'p' || key == 'P')) {
      out.Set(kSignII);
      s.vowelChar = 'I';
      return true;
    }
    // The pair makes ூ only of the ு its first key typed.
    if (prevKey == '{' && (key == '{' || key == '+') && s.lastCompositionChar == static_cast<std::int32_t>(kSignU)) {
      out.Set(kSignUU);
      s.vowelChar = 'U';
      return true;
    }
    if (prevKey == 'n' && (key == 'n' || key == 'N')) {
      Placeholder(out, kSignEE);
      s.vowelChar = 'E';
      s.wytiwygVowelLeftHalf = kSignEE;
      result = 2;
      return true;
    }
    static constexpr char kDoubled[] = "m,cvx";
    static constexpr char32_t kLong[] = {0x0B86, 0x0B88, 0x0B8A, 0x0B8F, 0x0B93};  // ஆ ஈ ஊ ஏ ஓ
    if (key == prevKey) {
      for (int i = 0; kDoubled[i] != 0; ++i) {
        if (key == kDoubled[i]) {
          out.Set(kLong[i]);
          return true;
        }
      }
    }
  }
  if (layout == 9) {
    if (OneOf(prevKey, "DEJWYq") && (key == '}' || key == 'h')) {
      out.Set(kSignUU);
      result = 1;
      return true;
    }
    if (OneOf(prevKey, "!\"$BZ]") && (key == '%' || key == '^')) {
      out.Set(key == '%' ? kSignU : kSignUU);
      result = 0;
      return true;
    }
  }
  return false;
}

// Whether a consonant key's text already ends with a vowel sign of its own
// (ஸ்ரீ), so that it takes no other.
bool CarriesItsOwnSign(char rowCode) {
  const char32_t* text = GetCompoundString(rowCode, 'a');
  const std::size_t n = WStringLength(text);
  return n > 0 && IsVowelSign(text[n - 1]);
}

int ConsonantKey(KivraKeyMapState& s, const LayoutRows& rows, int pos, Output& out) {
  s.lastConsoChar = CodeAt(rows[C1Codes], pos);
  if (CarriesItsOwnSign(s.lastConsoChar)) {
    // ஸ்ரீ is a syllable with its vowel. A sign waiting for its consonant
    // meets it as it meets any other text that cannot take it: ஸ்ரீ follows
    // the placeholder, which the key translator then drops, and the sign no
    // longer waits. A sign key typed next meets it as it meets any syllable
    // that has its vowel sign: it neither replaces ரீ nor adds a second sign.
    s.vowelChar = 'a';
    out.Set(GetCompoundString(s.lastConsoChar, s.vowelChar));
    s.wytiwygVowelLeftHalf = 0;
    s.prevKeyType = VOWEL_KEY;
    return 0;
  }
  if (s.prevKeyType != PREFIX_SIGN) s.vowelChar = 'a';
  out.Set(GetCompoundString(s.lastConsoChar, s.vowelChar));
  if (s.prevKeyType == LEFT_SIGN && s.wytiwygVowelLeftHalf != 0) {
    out.Append(static_cast<char32_t>(s.wytiwygVowelLeftHalf));  // the waiting sign follows its consonant
    s.prevKeyType = VOWEL_KEY;
    return 2;
  }
  const int result = s.prevKeyType == PREFIX_SIGN ? 2 : 0;
  if (s.prevKeyType == FIRST_CONSO || s.prevKeyType == VOWEL_KEY) s.wytiwygVowelLeftHalf = 0;
  s.prevKeyType = FIRST_CONSO;
  return result;
}

int VowelKey(KivraKeyMapState& s, const LayoutRows& rows, int pos, Output& out) {
  if (s.prevKeyType == LEFT_SIGN) {
    out.Clear();
    return 0;
  }
  s.vowelChar = CodeAt(rows[C2Codes], pos);
  out.Set(GetCompoundString(0, s.vowelChar));
  if (out.First() == kVowelO) s.wytiwygVowelLeftHalf = kVowelO;
  s.prevKeyType = VOWEL_KEY;
  return 0;
}

int SyllableKey(KivraKeyMapState& s, const LayoutRows& rows, int pos, Output& out) {
  if (s.prevKeyType == LEFT_SIGN) {  // ignored while a left sign waits; the sign keeps waiting
    out.Clear();
    return 0;
  }
  s.wytiwygVowelLeftHalf = 0;
  s.lastConsoChar = CodeAt(rows[C3Codes], pos);
  if (s.prevKeyType != PREFIX_SIGN) s.vowelChar = CodeAt(rows[NextCodes], pos);
  out.Set(GetCompoundString(s.lastConsoChar, s.vowelChar));
  const int result = s.prevKeyType == PREFIX_SIGN ? 2 : 0;
  s.prevKeyType = SYLLABLE_KEY;
  return result;
}

int SignKey(KivraKeyMapState& s, const LayoutRows& rows, int pos, std::int32_t key, std::int32_t prevKey, Output& out) {
  s.vowelChar = CodeAt(rows[V1Codes], pos);
  const char32_t sign = SignOfColumn(s.vowelChar);
  if (pos <= 2) {  // a left sign: waits as a placeholder for its consonant
    if (s.prevKeyType == LEFT_SIGN) {
      out.Clear();
      return 0;
    }
    Placeholder(out, sign);
    s.prevKeyType = LEFT_SIGN;
    s.wytiwygVowelLeftHalf = static_cast<std::int32_t>(sign);
    return 0;
  }
  // ா after a pending left sign completes a two-part sign. (A pending ஒ is an
  // independent vowel, which takes no sign.)
  if (IsLeftVowelSign(static_cast<char32_t>(s.wytiwygVowelLeftHalf)) && (sign == kSignAA || sign == kAuLengthMark)) {
    if (s.prevKeyType == LEFT_SIGN) {
      out.Clear();
      return 0;
    }
    char32_t joined = sign;
    if (sign == kSignAA && s.wytiwygVowelLeftHalf == static_cast<std::int32_t>(kSignE)) joined = kSignO;
    if (sign == kSignAA && s.wytiwygVowelLeftHalf == static_cast<std::int32_t>(kSignEE)) joined = kSignOO;
    out.Set(joined);
    s.prevKeyType = VOWEL_KEY;
    s.wytiwygVowelLeftHalf = 0;
    return 1;
  }
  if (s.kbdType == 8) {
    // The key after one of a ு syllable makes it ூ, replacing the ு; where the
    // key typed no ு (its "C" types ஊ), there is nothing to replace.
    if (OneOf(prevKey, "ZJEGKAUYTCSWD") && (key == 'h' || key == '+' || key == '{') &&
        s.lastCompositionChar == static_cast<std::int32_t>(kSignU)) {
      out.Set(kSignUU);
      s.wytiwygVowelLeftHalf = 0;
      return 1;
    }
    if (prevKey == 'b' && (key == 'p' || key == 'P')) {
      out.Set(kSignII);
      s.wytiwygVowelLeftHalf = 0;
      return 1;
    }
  }
  if (s.prevKeyType == FIRST_CONSO) {
    out.Set(sign);
    s.prevKeyType = VOWEL_KEY;
    s.wytiwygVowelLeftHalf = 0;
    return 0;
  }
  out.Clear();
  if (s.prevKeyType != LEFT_SIGN) s.prevKeyType = FRESH_SEQ;
  return 0;
}

int FurtherSignKey(KivraKeyMapState& s, const LayoutRows& rows, int pos, Output& out) {
  s.vowelChar = CodeAt(rows[V2Codes], pos);
  if (s.kbdType == 5 || s.kbdType == 9) {  // typed before its consonant
    Placeholder(out, SignOfColumn(s.vowelChar));
    s.prevKeyType = PREFIX_SIGN;
    s.wytiwygVowelLeftHalf = 0;
    return 0;
  }
  if (s.prevKeyType == LEFT_SIGN) {  // ignored while a left sign waits; the sign keeps waiting
    out.Clear();
    return 0;
  }
  if (s.prevKeyType != SYLLABLE_KEY && s.prevKeyType != FIRST_CONSO) {
    // No consonant for the sign (after கா, ஸ்ரீ, உ, ...): the key types
    // nothing, and the key translator leaves the sequence as it was.
    out.Clear();
    return 0;
  }
  out.Set(GetCompoundString(s.lastConsoChar, s.vowelChar));
  s.prevKeyType = VOWEL_KEY;
  return -1;
}

int OtherKey(KivraKeyMapState& s, const LayoutRows& rows, int pos, Output& out) {
  s.prevKeyType = FRESH_SEQ;
  const char ch = CharAt(rows[OtherChars], pos);
  out.Clear();
  if (s.kbdType == 8 && ch >= 'U' && ch <= 'Z') {
    static constexpr char32_t kExpanded[6][3] = {
        {0x0B9A, kSignUU, 0}, {0x0B95, kSignUU, 0}, {0x0BAE, kSignUU, 0},  // சூ கூ மூ
        {0x0B9F, kSignUU, 0}, {0x0BB0, kSignUU, 0}, {0x0BB0, kPulli, 0},   // டூ ரூ ர்
    };
    out.Set(kExpanded[ch - 'U']);
  } else if (ch != 0) {
    out.Set(static_cast<char32_t>(ch));
  }
  s.wytiwygVowelLeftHalf = 0;
  return 0;
}

int RowKey(KivraKeyMapState& s, const LayoutRows& rows, std::int32_t key, std::int32_t prevKey, Output& out) {
  int p;
  if ((p = FindKey(rows[C1Keys], key, false)) >= 0) return ConsonantKey(s, rows, p, out);
  if ((p = FindKey(rows[C2Keys], key, false)) >= 0) return VowelKey(s, rows, p, out);
  if ((p = FindKey(rows[C3Keys], key, false)) >= 0) return SyllableKey(s, rows, p, out);
  if ((p = FindKey(rows[V1Keys], key, false)) >= 0) return SignKey(s, rows, p, key, prevKey, out);
  if ((p = FindKey(rows[V2Keys], key, false)) >= 0) return FurtherSignKey(s, rows, p, out);
  if ((p = FindKey(rows[OtherKeys], key, false)) >= 0) return OtherKey(s, rows, p, out);
  s.lastConsoChar = 0;  // no row: the key passes unchanged
  s.firstConsoKey = 0;
  s.prevKeyType = FRESH_SEQ;
  return 0;
}

}  // namespace

int TypewriterKey(KivraKeyMapState& s, std::int32_t key, std::int32_t prevKey, Output& out) {
  if (s.kbdType == 10) return InscriptKey(s, key, out);
  const LayoutRows& rows = kbdTable[s.kbdType];  // only typewriter slots come here

  const std::int32_t half = s.wytiwygVowelLeftHalf;
  if ((half == static_cast<std::int32_t>(kSignE) || half == static_cast<std::int32_t>(kVowelO)) &&
      FindKey(rows[OtherKeys], key, false) == 0) {
    // Taken before the layout rules and the rows, which in some layouts hold
    // the same key (the backquote) and would leave ௌ and ஔ untypable.
    return Ligature(s, out);
  }

  int result = 0;
  if (!LayoutRule(s, key, prevKey, out, result)) result = RowKey(s, rows, key, prevKey, out);

  // A waiting left sign (or ஒ) belongs to the end of the text: once a key adds
  // text that does not end with it, it no longer waits.
  if (!out.Empty() && out.Last() != static_cast<char32_t>(s.wytiwygVowelLeftHalf)) s.wytiwygVowelLeftHalf = 0;
  return result;
}

}  // namespace velmor::keymap::detail
