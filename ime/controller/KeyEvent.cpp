/*
 * Builds key events and formats them for the log; Special goes through Typing, so key-down events
 * made here carry the same text in both character fields, while FlagsChange leaves both unset.
 */
#include "ime/controller/KeyEvent.h"

#include <cstdio>

#include "shared/text/StringConvert.h"

namespace velmor::ime {

std::string KeyEvent::describe() const {
  // The longest head takes 48 characters: three digits of type, five of key code, eight of flags.
  char head[96];
  std::snprintf(head, sizeof head, "KeyEvent type=%d keyCode=%u flags=0x%x", static_cast<int>(type),
                static_cast<unsigned>(keyCode), static_cast<unsigned>(modifierFlags));
  std::string line = head;
  // Unset characters are left out; an empty string still prints as chars="".
  if (characters) line += " chars=\"" + text::utf16ToUtf8Lenient(*characters) + "\"";
  if (charactersIgnoringModifiers)
    line += " charsIgnoringModifiers=\"" + text::utf16ToUtf8Lenient(*charactersIgnoringModifiers) + "\"";
  return line;
}

KeyEvent KeyEvent::Typing(std::u16string text, std::uint32_t flags, std::uint16_t keyCode) {
  KeyEvent event;
  event.keyCode = keyCode;
  event.modifierFlags = flags;
  // Copied first, because the next line moves from `text`.
  event.characters = text;
  event.charactersIgnoringModifiers = std::move(text);
  return event;
}

KeyEvent KeyEvent::Special(std::uint16_t keyCode, std::u16string characters, std::uint32_t flags) {
  return Typing(std::move(characters), flags, keyCode);
}

KeyEvent KeyEvent::FlagsChange(std::uint16_t keyCode, std::uint32_t flags) {
  KeyEvent event;
  event.type = EventType::FlagsChanged;
  event.keyCode = keyCode;
  event.modifierFlags = flags;
  return event;
}

}  // namespace velmor::ime
