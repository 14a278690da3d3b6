// The smaller tables: Tamil99 escapes, the Inscript list, the Option layer
// and the sets of keys each layout translates.
#include "ime/keymap/KeyMapTables.h"

namespace velmor::keymap {

const char T99EscapesKey[] = ".c7890S^";
const char T99EscapesChar[] = ".c7890S^";

const char InscriptTAKeys[] = "~`_QWERTYUIOP{}qwertyuiop[]ASDFGHJKL:\"asdfghjkl;'ZXCVBNM<>?zxcvbnm,./";
static_assert(sizeof(InscriptTAKeys) == kInscriptKeyCount + 1);

const char32_t InscriptTAChars[kInscriptKeyCount] = {
    U'ஒ', U'ொ',   U'ஃ', U'ஔ', U'ஐ', U'ஆ', U'ஈ', U'ஊ', U'ப',   U'ங', U'க', U'த', U'ச', U'ட', U'ஞ',  // ~ ` _ Q-P { }
    U'ௌ', U'ை',   U'ா', U'ீ',  U'ூ', U'ப', U'ஹ', U'க', U'த',   U'ஜ', U'ட', U'ஞ',                    // q-p [ ]
    U'ஓ', U'ஏ',   U'அ', U'இ', U'உ', U'ப', U'ற', U'க', U'த',   U'ச', U'ட',                          // A-L : "
    U'ோ', U'ே',   U'்',  U'ி', U'ு', U'ப', U'ர', U'க', U'த',   U'ச', U'ட',                          // a-l ; '
    U'எ', 0x0BFE, U'ண', U'ன', U'ழ', U'ள', U'ஷ', U'ஷ', 0x0BFF, U'ய',                                // Z-M < > ?
    U'ெ', 0x0BFE, U'ம', U'ந', U'வ', U'ல', U'ஸ', U',', U'.',   U'ய',                                // z-m , . /
};

// a-z, the dead accents ´ ¨ ˆ ˜ (Option with E, U, I, N), the backquote, the
// digits 1-9 and 0, then - = [ ] \ ; ' , . /
const char32_t OptionLayerKeys[kOptionKeyCount] = {
    'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', 'j',  'k',  'l',   'm',   'n',  'o', 'p', 'q',
    'r', 's', 't', 'u', 'v', 'w', 'x', 'y', 'z', 0xB4, 0xA8, 0x2C6, 0x2DC, '`',  '1', '2', '3',
    '4', '5', '6', '7', '8', '9', '0', '-', '=', '[',  ']',  '\\',  ';',   '\'', ',', '.', '/',
};
const char32_t OptionLayerUnshifted[kOptionKeyCount] = {
    'a',    'b',    'c',    'd',    'e',    'f',    'g',    'h', 'i', 'j', 'k', 'l',  'm', 'n',  'o',    'p',    'q',
    'r',    's',    't',    'u',    'v',    'w',    'x',    'y', 'z', 'e', 'u', 'i',  'n', '`',  0x0BE7, 0x0BE8, 0x0BE9,
    0x0BEA, 0x0BEB, 0x0BEC, 0x0BED, 0x0BEE, 0x0BEF, 0x0BE6, '-', '=', '[', ']', '\\', ';', '\'', ',',    '.',    '/',
};
const char32_t OptionLayerShifted[kOptionKeyCount] = {
    'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J', 'K', 'L', 'M', 'N', 'O', 'P', 'Q',
    'R', 'S', 'T', 'U', 'V', 'W', 'X', 'Y', 'Z', 'E', 'U', 'I', 'N', '~', '!', '@', '#',
    '$', '%', '^', '&', '*', '(', ')', '_', '+', '{', '}', '|', ':', '"', '<', '>', '?',
};

namespace {

#define VELMOR_CAPITALS "ABCDEFGHIJKLMNOPQRSTUVWXYZ"

// Sets tested after the character is upper-cased. A few keys are here because
// they are the only way to type what they give: Tamil99 "^" (bare signs and
// escapes), Velmor-6 "`" and "~" (";" and "'", whose own keys are consonants)
// and Velmor Bamini "|" (ௌ and ஔ).
constexpr const char* kUnshifted[kLayoutSlots] = {
    VELMOR_CAPITALS "-=\\",   // 0
    VELMOR_CAPITALS "[];'/",  // 1
    "[];'/",                  // 2
    nullptr,
    nullptr,
    nullptr,
    nullptr,                      // 3-6
    ";[/']`",                     // 7
    VELMOR_CAPITALS "`=[]\\;,/",  // 8
    nullptr,
    nullptr,  // 9, 10
};
constexpr const char* kShifted[kLayoutSlots] = {
    "$",                    // 0
    "$:\"^",                // 1
    VELMOR_CAPITALS "{<>",  // 2
    nullptr,
    nullptr,
    nullptr,
    nullptr,                           // 3-6
    "ABCDEFGHIJKLMNOPRSTUVWXYZ~",      // 7 (no Q)
    VELMOR_CAPITALS "_+{}<>@#$%^&~|",  // 8
    nullptr,
    nullptr,  // 9, 10
};
constexpr const char* kExcluded[kLayoutSlots] = {
    nullptr,
    nullptr,
    nullptr,
    ",./?0123456789-=%&*()+",  // 3
    ",.?0123456789=!@()\\",    // 4
    ",.?0123456789=!@()\\",    // 5
    nullptr,
    nullptr,
    nullptr,
    "&()=+|",                         // 9
    ",.?\\|0123456789-=!@#$%^&*()+",  // 10
};

#undef VELMOR_CAPITALS

const char* Pick(const char* const* table, std::int32_t layoutId) {
  if (layoutId < 0 || layoutId >= kLayoutSlots) return nullptr;
  return table[layoutId];
}

}  // namespace

const char* UnshiftedKeySet(std::int32_t layoutId) { return Pick(kUnshifted, layoutId); }
const char* ShiftedKeySet(std::int32_t layoutId) { return Pick(kShifted, layoutId); }
const char* ExcludedKeySet(std::int32_t layoutId) { return Pick(kExcluded, layoutId); }

}  // namespace velmor::keymap
