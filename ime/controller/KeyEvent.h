// A key event as the controller receives it: the values of the input method's
// original platform (its modifier flags, event types and virtual key codes),
// which every front end produces. KeySymbols.h maps X key symbols to them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace velmor::ime {

// Modifier flags.
inline constexpr std::uint32_t kShiftFlag = 0x20000;
inline constexpr std::uint32_t kControlFlag = 0x40000;
inline constexpr std::uint32_t kOptionFlag = 0x80000;    // Alt
inline constexpr std::uint32_t kCommandFlag = 0x100000;  // Super
inline constexpr std::uint32_t kModifierFlagsMask = kShiftFlag | kControlFlag | kOptionFlag | kCommandFlag;

// Virtual key codes the handlers look at.
inline constexpr std::uint16_t kReturnKeyCode = 36;
inline constexpr std::uint16_t kTabKeyCode = 48;
inline constexpr std::uint16_t kSpaceKeyCode = 49;
inline constexpr std::uint16_t kSuggestionKeyCode = 42;  // the backslash key
inline constexpr std::uint16_t kDeleteKeyCode = 51;      // Backspace, delivering "\x08"
inline constexpr std::uint16_t kEscapeKeyCode = 53;
inline constexpr std::uint16_t kRightCommandKeyCode = 54;
inline constexpr std::uint16_t kCommandKeyCode = 55;
inline constexpr std::uint16_t kShiftKeyCode = 56;
inline constexpr std::uint16_t kCapsLockKeyCode = 57;
inline constexpr std::uint16_t kOptionKeyCode = 58;
inline constexpr std::uint16_t kControlKeyCode = 59;
inline constexpr std::uint16_t kRightShiftKeyCode = 60;
inline constexpr std::uint16_t kRightOptionKeyCode = 61;
inline constexpr std::uint16_t kRightControlKeyCode = 62;
inline constexpr std::uint16_t kEnterKeyCode = 76;  // the keypad's Enter
inline constexpr std::uint16_t kHomeKeyCode = 115;
inline constexpr std::uint16_t kPageUpKeyCode = 116;
inline constexpr std::uint16_t kForwardDeleteKeyCode = 117;
inline constexpr std::uint16_t kEndKeyCode = 119;
inline constexpr std::uint16_t kPageDownKeyCode = 121;
inline constexpr std::uint16_t kLeftArrowKeyCode = 123;
inline constexpr std::uint16_t kRightArrowKeyCode = 124;
inline constexpr std::uint16_t kDownArrowKeyCode = 125;
inline constexpr std::uint16_t kUpArrowKeyCode = 126;
// Every other key: its characters say what it is. A modifier key with no
// code of its own (Hyper, AltGr, Num Lock, the group keys) gives a
// flags-changed event with this code.
inline constexpr std::uint16_t kOtherKeyCode = 0xFFFF;

// The event mask the controller asks for: key-down and flags-changed events.
inline constexpr std::uint32_t kRecognizedEventsMask = 5120;

enum class EventType : std::uint8_t { KeyDown = 10, FlagsChanged = 12 };

struct KeyEvent {
  EventType type = EventType::KeyDown;
  std::uint16_t keyCode = kOtherKeyCode;
  std::uint32_t modifierFlags = 0;
  // What the key types with its modifiers, and with every modifier but Shift
  // ignored. Flags-changed events have neither.
  std::optional<std::u16string> characters;
  std::optional<std::u16string> charactersIgnoringModifiers;

  bool has(std::uint32_t flag) const { return (modifierFlags & flag) != 0; }
  // For the log: type, key code, flags and characters (the characters only
  // while the debug setting is on, which is when the log line is written).
  std::string describe() const;

  // A key-down event of a key that types `text` (the same text ignoring
  // modifiers).
  static KeyEvent Typing(std::u16string text, std::uint32_t flags = 0, std::uint16_t keyCode = kOtherKeyCode);
  // A key-down event of a key that types nothing of its own (arrows, pages).
  static KeyEvent Special(std::uint16_t keyCode, std::u16string characters, std::uint32_t flags = 0);
  // A modifier key pressed: the flags held after the press.
  static KeyEvent FlagsChange(std::uint16_t keyCode, std::uint32_t flags);
};

}  // namespace velmor::ime
