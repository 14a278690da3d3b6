// The key-symbol mapping an X / IBus front end uses.
#include <gtest/gtest.h>

#include "ime/controller/KeySymbols.h"
#include "ime/controller/TextBeforeCaret.h"

namespace velmor::ime {
namespace {

// Checks how KeyEventFromKeySymbol turns a key symbol, the character typed with it and the X
// modifier state into an optional KeyEvent. Keys that type or act give a KeyDown with characters;
// modifier, lock and group keys give a FlagsChanged without them; a state with the release bit
// gives no event. The modifier flags follow the mapping of ModifierFlagsFromXState, and Super and
// Alt add their own flag, as the state is the one from before the press.
TEST(KeySymbols, SpecialKeys) {
  struct Row {
    std::uint32_t keySymbol;
    std::uint16_t keyCode;
    // Arrow and page keys carry a private-use code unit such as 0xF702 in place of text.
    char16_t character;
  } rows[] = {
      {0xff0d, kReturnKeyCode, u'\r'},     {0xff08, kDeleteKeyCode, 0x08},    {0xff1b, kEscapeKeyCode, 0x1b},
      {0xff51, kLeftArrowKeyCode, 0xF702}, {0xff52, kUpArrowKeyCode, 0xF700}, {0xff53, kRightArrowKeyCode, 0xF703},
      {0xff54, kDownArrowKeyCode, 0xF701}, {0xff55, kPageUpKeyCode, 0xF72C},  {0xff56, kPageDownKeyCode, 0xF72D},
      {0x005c, kSuggestionKeyCode, u'\\'}, {0x0020, kSpaceKeyCode, u' '},     {0xff09, kTabKeyCode, u'\t'},
  };
  for (const Row& row : rows) {
    // The character argument is 0, so the expected characters must come from the key symbol alone.
    const auto event = KeyEventFromKeySymbol(row.keySymbol, 0, 0);
    ASSERT_TRUE(event) << row.keySymbol;
    EXPECT_EQ(event->type, EventType::KeyDown);
    EXPECT_EQ(event->keyCode, row.keyCode);
    EXPECT_EQ(event->characters, std::u16string(1, row.character));
    EXPECT_EQ(event->charactersIgnoringModifiers, std::u16string(1, row.character));
  }
}

TEST(KeySymbols, ModifiersAndCharacters) {
  EXPECT_EQ(ModifierFlagsFromXState(kXShiftMask | kXControlMask), kShiftFlag | kControlFlag);
  EXPECT_EQ(ModifierFlagsFromXState(kXMod1Mask), kOptionFlag);
  EXPECT_EQ(ModifierFlagsFromXState(kXMetaMask), kOptionFlag);
  EXPECT_EQ(ModifierFlagsFromXState(kXSuperMask), kCommandFlag);
  EXPECT_EQ(ModifierFlagsFromXState(kXMod4Mask), kCommandFlag);
  // Lock must add no flag, or an active Caps Lock would look like a held modifier.
  EXPECT_EQ(ModifierFlagsFromXState(kXLockMask), 0u);

  const auto a = KeyEventFromKeySymbol('A', U'A', kXShiftMask);
  ASSERT_TRUE(a);
  EXPECT_EQ(a->keyCode, kOtherKeyCode);
  EXPECT_EQ(a->characters, u"A");
  EXPECT_EQ(a->modifierFlags, kShiftFlag);
  // X writes a Unicode symbol as 0x1000000 plus the code point: 0x1000b85 is U+0B85.
  const auto tamil = KeyEventFromKeySymbol(0x1000b85, U'\u0B85', 0);
  EXPECT_EQ(tamil->characters, u"\u0B85");
  const auto emoji = KeyEventFromKeySymbol(0x101f600, U'\U0001F600', 0);
  // Above U+FFFF, so the one UTF-32 character becomes two UTF-16 units.
  EXPECT_EQ(emoji->characters, u"\U0001F600");
  const auto function = KeyEventFromKeySymbol(0xffbe, 0, 0);  // F1 types nothing
  // Empty but present, unlike the characters of a modifier press, which have no value.
  EXPECT_EQ(function->characters, u"");
}

TEST(KeySymbols, AModifierPressIsAFlagsChangeAndReleasesGiveNothing) {
  const auto super = KeyEventFromKeySymbol(0xffeb, 0, 0);
  ASSERT_TRUE(super);
  EXPECT_EQ(super->type, EventType::FlagsChanged);
  EXPECT_EQ(super->keyCode, kCommandKeyCode);
  EXPECT_EQ(super->modifierFlags, kCommandFlag);
  EXPECT_FALSE(super->characters.has_value());
  const auto alt = KeyEventFromKeySymbol(0xffe9, 0, kXShiftMask);
  EXPECT_EQ(alt->keyCode, kOptionKeyCode);
  // Shift comes from the state, Option from the Alt key itself, which the state does not yet show.
  EXPECT_EQ(alt->modifierFlags, kOptionFlag | kShiftFlag);
  EXPECT_FALSE(KeyEventFromKeySymbol(0xffeb, 0, kXSuperMask | kXReleaseMask).has_value());
  EXPECT_FALSE(KeyEventFromKeySymbol('a', U'a', kXReleaseMask).has_value());
}

// Lock, level and group keys set no flag of their own: the event carries the
// flags of the state held before the press, and a text field does nothing
// with it.
TEST(KeySymbols, LockAndLevelKeysAreFlagsChangesOfTheHeldModifiers) {
  const struct Row {
    const char* name;
    std::uint32_t keySymbol;
    std::uint32_t state;
    std::uint16_t keyCode;
    std::uint32_t flags;
  } rows[] = {
      {"Caps_Lock", 0xffe5, 0, kCapsLockKeyCode, 0},
      {"Caps_Lock with Control", 0xffe5, kXControlMask | kXLockMask, kCapsLockKeyCode, kControlFlag},
      {"Num_Lock with Shift", 0xff7f, kXShiftMask, kOtherKeyCode, kShiftFlag},
      {"Scroll_Lock", 0xff14, 0, kOtherKeyCode, 0},
      {"ISO_Level3_Shift (AltGr)", 0xfe03, 0, kOtherKeyCode, 0},
      {"Hyper_L with Alt", 0xffed, kXMod1Mask, kOtherKeyCode, kOptionFlag},
      {"ISO_Next_Group", 0xfe08, 0, kOtherKeyCode, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const auto event = KeyEventFromKeySymbol(row.keySymbol, 0, row.state);
    ASSERT_TRUE(event);
    EXPECT_EQ(event->type, EventType::FlagsChanged);
    EXPECT_EQ(event->keyCode, row.keyCode);
    EXPECT_EQ(event->modifierFlags, row.flags);
    EXPECT_FALSE(event->characters.has_value());
    EXPECT_EQ(EditOfPassedKey(*event).kind, PassedKeyEdit::Kind::None);
    // The same row with the release bit added: held modifiers must not turn a release into an
    // event.
    EXPECT_FALSE(KeyEventFromKeySymbol(row.keySymbol, 0, row.state | kXReleaseMask).has_value());
  }
}

}  // namespace
}  // namespace velmor::ime
