// The key rows of the eleven layout slots. Rows of one group share positions:
// (C1Keys, C2Keys, C3Keys, C1Codes, C2Codes, C3Codes, NextCodes),
// (V1Keys, V2Keys, V1Codes, V2Codes) and (OtherKeys, OtherChars). Every search
// takes the first matching position, so the order of the positions matters.
#include "ime/keymap/KeyMapTables.h"

namespace velmor::keymap {
namespace {

// Layout 0, Kivra (phonetic). Code rows hold row codes (C1Codes, C2Codes,
// C3Codes, NextCodes) or column codes (V1Codes, V2Codes) of the syllable
// table; "*" marks a position without an entry.
//
// Position 36 ("t r h") gives ற்ற் in C3Codes, the same text as "t r", so that
// its third key keeps the cluster instead of deleting it.
constexpr LayoutRows kKivra = {{
    // 0         1         2         3         4
    // 01234567890123456789012345678901234567890123
    "RvlnnWyNztdtkgmpbtnwrLcsnnSSsjhsssxdtnnnnkk\\",  // C1Keys
    "****=******h******-***h*gj*hh**rrR*rrtddjss",    // C2Keys
    "********************************ii**hh*rj*h",    // C3Keys
    "RvlnnnyNztdtkkmppdwwrLccgGSSsjhWWWxR12347kk^",   // C1Codes
    "****n******t******w***c*gG*Hs**WWW*R1234788",    // C2Codes
    "********************************WW**12*47*9",    // C3Codes
    "************************************RtdRccs",    // NextCodes
    "aAiIuUeaEaooOaq",                                // V1Keys
    "a*i*u*ee*ioa*u",                                 // V2Keys
    "aAiIuUeeEXooOQq",                                // V1Codes
    "A*I*U*EE*XOO*Q",                                 // V2Codes
    "M",                                              // OtherKeys
    "M",                                              // OtherChars
}};

// Layout 1, Tamil99 (phonetic). "^" starts the bare signs and the escapes.
constexpr LayoutRows kTamil99 = {{
    "QWERTYyuiop[]hjkl;'vbnm/^",  // C1Keys
    "",                           // C2Keys
    "",                           // C3Keys
    "SsjhxWLRndNcGkpmtwyvglrz^",  // C1Codes
    "",                           // C2Codes
    "",                           // C3Codes
    "",                           // NextCodes
    "qwertasdfFgzxc",             // V1Keys
    "",                           // V2Keys
    "AIUXEaiuqqeQOo",             // V1Codes
    "",                           // V2Codes
    "OPKL:\"M",                   // OtherKeys
    "[]\":;'/",                   // OtherChars
}};

// Layout 2, Velmor-7 (phonetic).
constexpr LayoutRows kVelmor7 = {{
    "tunop[bijkhl;m'y/]IOUPY{",  // C1Keys
    "",                          // C2Keys
    "",                          // C3Keys
    "RvlnyNztkmpdwrLcgGSsjhWx",  // C1Codes
    "",                          // C2Codes
    "",                          // C3Codes
    "",                          // NextCodes
    "csdxeqgravwzfF",            // V1Keys
    "",                          // V2Keys
    "aAiIuUeEXoOQqq",            // V1Codes
    "",                          // V2Codes
    "QWERKLZX<>",                // OtherKeys
    "()()\"'<>;/",               // OtherChars
}};

// Layout 7, Velmor-6 (phonetic).
constexpr LayoutRows kVelmor6 = {{
    "YIOPLUmyo;[/Kjlkh'puJin]",  // C1Keys
    "",                          // C2Keys
    "",                          // C3Keys
    "SsjhxWLRndNcGkpmtwyvglrz",  // C1Codes
    "",                          // C2Codes
    "",                          // C3Codes
    "",                          // NextCodes
    "sewatvdfgzrxcb",            // V1Keys
    "",                          // V2Keys
    "AIUXEoiuqqeQOa",            // V1Codes
    "",                          // V2Codes
    "`~",                        // OtherKeys
    ";'",                        // OtherChars
}};

// Typewriter layouts read the rows as: C1 consonant keys, C2 independent-vowel
// keys (code = column), C3 syllable keys (row code in C3Codes, column in
// NextCodes), V1 vowel-sign keys (the first three are the left signs ை ெ ே),
// V2 further vowel-sign keys, Other keys.

// Layout 3 (typewriter, not offered in the settings).
constexpr LayoutRows kTypewriter3 = {{
    "!qwrtyp[]sdghjklzxXcvbnm",  // C1Keys
    "`~;:uU'\"_oO$#",            // C2Keys
    "QWRTPDFGHJKLZCVBNM",        // C3Keys
    "WLGrtyphjSdgNnklzsxcvRwm",  // C1Codes
    "aAiIuUeEXoOQq",             // C2Codes
    "LGrtkdddNnklzccRwm",        // C3Codes
    "uuuuUuiIuuuuuuUuuu",        // NextCodes
    "AeEa{}",                    // V1Keys
    "iI<>fY\\",                  // V2Keys
    "XeEAuU",                    // V1Codes
    "iIuUqUU",                   // V2Codes
    "S|@^",                      // OtherKeys
    "S!\"",                      // OtherChars ("^" gives nothing)
}};

// Layouts 4, New Typewriter, and 5, Old Typewriter (same rows, different
// rules in the engine).
constexpr LayoutRows kNewTypewriter = {{
    "|$&_+wertyuasdfgjkl'H\"z#",  // C1Keys
    "mM/<cCvVIxX~",               // C2Keys
    "qoWERTYUOSDFGJKLN",          // C3Keys
    "SjsWhRwcvlryLnkptmdgzGNx",   // C1Codes
    "aAiIuUeEXoOq",               // C2Codes
    "NdRwcklrdLnkztmdc",          // C3Codes
    "uiuuuUuuIuuuuuuuU",          // NextCodes
    "ibnh",                       // V1Keys
    "%^p[]P{};:",                 // V2Keys
    "XeEA",                       // V1Codes
    "uUiuXIUUqU",                 // V2Codes
    "`>-#*:",                     // OtherKeys
    "`-/%'\"",                    // OtherChars
}};

// Layout 8, Velmor Bamini (typewriter). Its OtherChars "U" to "Z" stand for
// சூ கூ மூ டூ ரூ ர் (the engine expands them).
constexpr LayoutRows kBamini = {{
    "][\\=`wertyuasdfgjklqoQz~",  // C1Keys
    "mM,<cCvVIxX/",               // C2Keys
    "bB#$%^&WERTYUOASDFGJKLZ",    // C3Keys
    "SjsWhRwcvlryLnkptmdgzGNx",   // C1Codes
    "aAiIuUeEXoOq",               // C2Codes
    "ddckmdrRwcvlrzyLnkptmdN",    // C3Codes
    "iIUUUUUuuuuuuuuuuuuuuuu",    // NextCodes
    "inNhpP;_+",                  // V1Keys
    "%^p[]P{};:",                 // V2Keys
    "XeEAiIqUU",                  // V1Codes
    "uUiuXIuUqU",                 // V2Codes
    "|>@#$%^&H",                  // OtherKeys
    "|,;UVWXYZ",                  // OtherChars
}};

// Layout 9, TN Typewriter (typewriter).
constexpr LayoutRows kTnTypewriter = {{
    "!$Z_]wertyuasdfgjkl'H\"zB",  // C1Keys
    "mM,<cCvVIxX`",               // C2Keys
    "qoWERTYUOSDFGJKLN",          // C3Keys
    "SjsWhRwcvlryLnkptmdgzGNx",   // C1Codes
    "aAiIuUeEXoOq",               // C2Codes
    "NdRwcklrdLnkztmdc",          // C3Codes
    "uiuuuUuuIuuuuuuuU",          // NextCodes
    "ibnh",                       // V1Keys
    "%^p[]P{};:",                 // V2Keys
    "XeEA",                       // V1Codes
    "uUiuXIUUqU",                 // V2Codes
    "`~*-@#>./?",                 // OtherKeys
    "`*'/\"%?,.-",                // OtherChars
}};

constexpr LayoutRows kEmpty = {{"", "", "", "", "", "", "", "", "", "", "", "", ""}};

constexpr bool RowsFit(const LayoutRows& l) {
  for (const char* row : l.rows) {
    int n = 0;
    while (row[n] != 0) ++n;
    if (n > kMaxRowLength) return false;
  }
  return true;
}
static_assert(RowsFit(kKivra) && RowsFit(kTamil99) && RowsFit(kVelmor7) && RowsFit(kVelmor6) && RowsFit(kTypewriter3) &&
              RowsFit(kNewTypewriter) && RowsFit(kBamini) && RowsFit(kTnTypewriter));

}  // namespace

const LayoutRows kbdTable[kLayoutSlots] = {
    kKivra,          // 0
    kTamil99,        // 1
    kVelmor7,        // 2
    kTypewriter3,    // 3
    kNewTypewriter,  // 4
    kNewTypewriter,  // 5 (Old Typewriter)
    kEmpty,          // 6
    kVelmor6,        // 7
    kBamini,         // 8
    kTnTypewriter,   // 9
    kEmpty,          // 10 (Inscript uses its own list)
};

const char* LayoutRowOf(std::int32_t layoutId, LayoutRow row) {
  if (layoutId < 0 || layoutId >= kLayoutSlots || row < 0 || row >= kLayoutRowCount) return "";
  return kbdTable[layoutId].rows[row];
}

}  // namespace velmor::keymap
