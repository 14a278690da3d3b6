/*
 * Keeps the tail of the text before the caret by turning each passed-on key into one edit and
 * applying it.
 */
#include "ime/controller/TextBeforeCaret.h"

#include "ime/controller/TextScalars.h"

namespace velmor::ime {
namespace {

// Function keys deliver characters of this private-use range.
bool IsFunctionKeyCharacter(char16_t u) { return u >= 0xF700 && u <= 0xF8FF; }

}  // namespace

// The order of the tests matters, as the first match wins.
PassedKeyEdit EditOfPassedKey(const KeyEvent& event) {
  using Kind = PassedKeyEdit::Kind;
  if (event.type != EventType::KeyDown) return {};
  if (!event.characters || event.characters->empty() || event.has(kControlFlag | kCommandFlag))
    return {Kind::Other, {}};
  // Decided by key code, so both keys give a line feed whatever character they deliver.
  if (event.keyCode == kReturnKeyCode || event.keyCode == kEnterKeyCode) return {Kind::Types, u"\n"};
  const char16_t first = (*event.characters)[0];
  // Tested before Option, so Alt+Backspace also counts as deleting one character.
  if (first == 0x08) return {Kind::DeletesBack, {}};
  // Alt with a character key opens a menu or runs a shortcut.
  if (event.has(kOptionFlag) && first != u'\t' && !IsFunctionKeyCharacter(first)) return {Kind::Shortcut, {}};
  // Tab is let in by name because it lies below 0x20, with the control characters that end up as
  // Other.
  if (first == u'\t' || (first >= 0x20 && first != 0x7F && !IsFunctionKeyCharacter(first)))
    return {Kind::Types, *event.characters};
  return {Kind::Other, {}};
}

void TextBeforeCaret::inserted(std::u16string_view text) {
  m_text += text;
  // With 60 units kept and 10 added, the first 6 of the 70 go.
  if (m_text.size() > kKept) m_text.erase(0, m_text.size() - kKept);
}

void TextBeforeCaret::keyPassedOn(const KeyEvent& event) {
  const PassedKeyEdit edit = EditOfPassedKey(event);
  switch (edit.kind) {
    case PassedKeyEdit::Kind::None:
    case PassedKeyEdit::Kind::Shortcut:
      return;
    case PassedKeyEdit::Kind::Types:
      inserted(edit.text);
      return;
    case PassedKeyEdit::Kind::DeletesBack:
      m_text.resize(DropLastScalar(m_text).size());
      return;
    case PassedKeyEdit::Kind::Other:
      forget();
      return;
  }
}

}  // namespace velmor::ime
