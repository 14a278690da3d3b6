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

constexpr ModifierKeySymbol kModifierKeys[] = {
    {0xffe1, kShiftKeyCode, kShiftFlag},     {0xffe2, kRightShiftKeyCode, kShiftFlag},
    {0xffe3, kControlKeyCode, kControlFlag}, {0xffe4, kRightControlKeyCode, kControlFlag},
    {0xffe7, kOptionKeyCode, kOptionFlag},   {0xffe8, kRightOptionKeyCode, kOptionFlag},    // Meta
    {0xffe9, kOptionKeyCode, kOptionFlag},   {0xffea, kRightOptionKeyCode, kOptionFlag},    // Alt
    {0xffeb, kCommandKeyCode, kCommandFlag}, {0xffec, kRightCommandKeyCode, kCommandFlag},  // Super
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
