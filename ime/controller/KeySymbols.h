// The mapping a front end that receives X key symbols (IBus) uses to make the
// controller's key events: which key symbols are the special keys, their key
// codes and characters, and which modifier masks are Shift, Control, Option
// (Alt) and Command (Super). Pure data and one function; no X header needed.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "ime/controller/KeyEvent.h"

namespace velmor::ime {

// X / IBus modifier masks.
inline constexpr std::uint32_t kXShiftMask = 1u << 0;
inline constexpr std::uint32_t kXLockMask = 1u << 1;
inline constexpr std::uint32_t kXControlMask = 1u << 2;
inline constexpr std::uint32_t kXMod1Mask = 1u << 3;  // Alt
inline constexpr std::uint32_t kXMod4Mask = 1u << 6;  // Super on common keyboards
inline constexpr std::uint32_t kXSuperMask = 1u << 26;
inline constexpr std::uint32_t kXMetaMask = 1u << 28;
inline constexpr std::uint32_t kXReleaseMask = 1u << 30;

struct SpecialKeySymbol {
  std::uint32_t keySymbol;
  std::uint16_t keyCode;
  char16_t character;  // what the key delivers as its characters
};

// Return, keypad Enter, Backspace (the Delete key delivering "\x08"), Escape,
// Tab, the arrows and Page Up/Down (also on the keypad), Home, End, forward
// Delete, the backslash key (the suggestion key, also shifted) and space.
std::span<const SpecialKeySymbol> SpecialKeySymbols();

struct ModifierKeySymbol {
  std::uint32_t keySymbol;
  std::uint16_t keyCode;
  std::uint32_t flag;  // the modifier flag it sets while held
};

// Every modifier key: Shift, Control, Alt and Meta (Option), Super (Command),
// left and right, and those with no flag here: Hyper, the locks (Caps_Lock,
// Shift_Lock, Num_Lock, Scroll_Lock), Mode_switch and the ISO level, latch,
// lock and group keys (AltGr among them).
std::span<const ModifierKeySymbol> ModifierKeySymbols();

// The controller's modifier flags for an X modifier state.
std::uint32_t ModifierFlagsFromXState(std::uint32_t state);

// The key event for an X key event: `unicode` is the character the key symbol
// types (0 when none). A modifier key pressed (a lock key too) gives a
// flags-changed event with the flags held after the press; every release
// (modifier keys included) gives nothing, and the front end passes it on.
std::optional<KeyEvent> KeyEventFromKeySymbol(std::uint32_t keySymbol, char32_t unicode, std::uint32_t state);

}  // namespace velmor::ime
