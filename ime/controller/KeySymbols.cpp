#include "ime/controller/KeySymbols.h"

#include <string>

namespace velmor::ime {
namespace {

// The characters the original platform gives its function keys.
constexpr char16_t kUpArrowChar = 0xF700, kDownArrowChar = 0xF701, kLeftArrowChar = 0xF702, kRightArrowChar = 0xF703,
                   kForwardDeleteChar = 0xF728, kHomeChar = 0xF729, kEndChar = 0xF72B, kPageUpChar = 0xF72C,
                   kPageDownChar = 0xF72D;

constexpr SpecialKeySymbol kSpecialKeys[] = {
    {0xff0d, kReturnKeyCode, u'\r'},  // Return
    {0xff8d, kEnterKeyCode, 0x03},    // KP_Enter
    {0xff08, kDeleteKeyCode, 0x08},   // BackSpace
    {0xff1b, kEscapeKeyCode, 0x1b},   // Escape
    {0xff09, kTabKeyCode, u'\t'},     // Tab
    {0xfe20, kTabKeyCode, u'\t'},     // ISO_Left_Tab (Shift+Tab)
    {0xff51, kLeftArrowKeyCode, kLeftArrowChar},
    {0xff52, kUpArrowKeyCode, kUpArrowChar},
    {0xff53, kRightArrowKeyCode, kRightArrowChar},
    {0xff54, kDownArrowKeyCode, kDownArrowChar},
    {0xff55, kPageUpKeyCode, kPageUpChar},      // Prior
    {0xff56, kPageDownKeyCode, kPageDownChar},  // Next
    {0xff50, kHomeKeyCode, kHomeChar},
    {0xff57, kEndKeyCode, kEndChar},
    {0xffff, kForwardDeleteKeyCode, kForwardDeleteChar},
    {0xff96, kLeftArrowKeyCode, kLeftArrowChar},  // the keypad's arrows and pages
    {0xff97, kUpArrowKeyCode, kUpArrowChar},
    {0xff98, kRightArrowKeyCode, kRightArrowChar},
    {0xff99, kDownArrowKeyCode, kDownArrowChar},
    {0xff9a, kPageUpKeyCode, kPageUpChar},
    {0xff9b, kPageDownKeyCode, kPageDownChar},
    {0x005c, kSuggestionKeyCode, u'\\'},  // backslash
    {0x007c, kSuggestionKeyCode, u'|'},   // bar: the same key shifted
    {0x0020, kSpaceKeyCode, u' '},
};

// Every key that only changes what the other keys type, or how: none of them
// types anything into the application, so none ends the word being typed.
// Shift, Control, Option and Command set their flags, which the keys typed
// while they are held carry too (ModifierFlagsFromXState); the others set
// none: a key typed while one of them is held or locked brings the
// characters it makes.
constexpr ModifierKeySymbol kModifierKeys[] = {
    {0xffe1, kShiftKeyCode, kShiftFlag},           // Shift_L
    {0xffe2, kRightShiftKeyCode, kShiftFlag},      // Shift_R
    {0xffe3, kControlKeyCode, kControlFlag},       // Control_L
    {0xffe4, kRightControlKeyCode, kControlFlag},  // Control_R
    {0xffe7, kOptionKeyCode, kOptionFlag},         // Meta_L
    {0xffe8, kRightOptionKeyCode, kOptionFlag},    // Meta_R
    {0xffe9, kOptionKeyCode, kOptionFlag},         // Alt_L
    {0xffea, kRightOptionKeyCode, kOptionFlag},    // Alt_R
    {0xffeb, kCommandKeyCode, kCommandFlag},       // Super_L
    {0xffec, kRightCommandKeyCode, kCommandFlag},  // Super_R
    {0xffed, kOtherKeyCode, 0},                    // Hyper_L
    {0xffee, kOtherKeyCode, 0},                    // Hyper_R
    // The locks.
    {0xffe5, kCapsLockKeyCode, 0},  // Caps_Lock
    {0xffe6, kOtherKeyCode, 0},     // Shift_Lock
    {0xff7f, kOtherKeyCode, 0},     // Num_Lock
    {0xff14, kOtherKeyCode, 0},     // Scroll_Lock
    // The level, latch, lock and group keys (AltGr is ISO_Level3_Shift).
    {0xff7e, kOtherKeyCode, 0},  // Mode_switch, also ISO_Group_Shift
    {0xfe01, kOtherKeyCode, 0},  // ISO_Lock
    {0xfe02, kOtherKeyCode, 0},  // ISO_Level2_Latch
    {0xfe03, kOtherKeyCode, 0},  // ISO_Level3_Shift
    {0xfe04, kOtherKeyCode, 0},  // ISO_Level3_Latch
    {0xfe05, kOtherKeyCode, 0},  // ISO_Level3_Lock
    {0xfe06, kOtherKeyCode, 0},  // ISO_Group_Latch
    {0xfe07, kOtherKeyCode, 0},  // ISO_Group_Lock
    {0xfe08, kOtherKeyCode, 0},  // ISO_Next_Group
    {0xfe09, kOtherKeyCode, 0},  // ISO_Next_Group_Lock
    {0xfe0a, kOtherKeyCode, 0},  // ISO_Prev_Group
    {0xfe0b, kOtherKeyCode, 0},  // ISO_Prev_Group_Lock
    {0xfe0c, kOtherKeyCode, 0},  // ISO_First_Group
    {0xfe0d, kOtherKeyCode, 0},  // ISO_First_Group_Lock
    {0xfe0e, kOtherKeyCode, 0},  // ISO_Last_Group
    {0xfe0f, kOtherKeyCode, 0},  // ISO_Last_Group_Lock
    {0xfe11, kOtherKeyCode, 0},  // ISO_Level5_Shift
    {0xfe12, kOtherKeyCode, 0},  // ISO_Level5_Latch
    {0xfe13, kOtherKeyCode, 0},  // ISO_Level5_Lock
};

}  // namespace

std::span<const SpecialKeySymbol> SpecialKeySymbols() { return kSpecialKeys; }
std::span<const ModifierKeySymbol> ModifierKeySymbols() { return kModifierKeys; }

std::uint32_t ModifierFlagsFromXState(std::uint32_t state) {
  std::uint32_t flags = 0;
  if (state & kXShiftMask) flags |= kShiftFlag;
  if (state & kXControlMask) flags |= kControlFlag;
  if (state & (kXMod1Mask | kXMetaMask)) flags |= kOptionFlag;
  if (state & (kXSuperMask | kXMod4Mask)) flags |= kCommandFlag;
  return flags;
}

std::optional<KeyEvent> KeyEventFromKeySymbol(std::uint32_t keySymbol, char32_t unicode, std::uint32_t state) {
  if (state & kXReleaseMask) return std::nullopt;
  const std::uint32_t flags = ModifierFlagsFromXState(state);
  for (const ModifierKeySymbol& modifier : kModifierKeys) {
    if (modifier.keySymbol == keySymbol) return KeyEvent::FlagsChange(modifier.keyCode, flags | modifier.flag);
  }
  for (const SpecialKeySymbol& special : kSpecialKeys) {
    if (special.keySymbol == keySymbol)
      return KeyEvent::Special(special.keyCode, std::u16string(1, special.character), flags);
  }
  std::u16string text;
  if (unicode >= 0x10000 && unicode <= 0x10FFFF) {
    text.push_back(static_cast<char16_t>(0xD800 + ((unicode - 0x10000) >> 10)));
    text.push_back(static_cast<char16_t>(0xDC00 + ((unicode - 0x10000) & 0x3FF)));
  } else if (unicode != 0 && unicode < 0x10000 && (unicode < 0xD800 || unicode > 0xDFFF)) {
    text.push_back(static_cast<char16_t>(unicode));
  }
  return KeyEvent::Typing(std::move(text), flags);
}

}  // namespace velmor::ime
