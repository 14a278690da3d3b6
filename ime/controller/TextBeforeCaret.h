// The application's text before the caret as far as the input controller
// knows it without asking the client: the texts it inserted itself, and what
// a plain text field does with the keys it passes on (it types their text,
// Backspace removes the last character). A key that moves the caret or edits
// in another way (arrows, Delete, Control and Super shortcuts), a click and a
// change of focus make it unknown: empty, as before any text.
//
// The controller uses it where the client offers no surrounding text (XIM
// clients), so that a key typed after a Backspace into committed text still
// sees the pulli it follows.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "ime/controller/KeyEvent.h"

namespace velmor::ime {

// What a text field does with a key the input method passed on to it.
struct PassedKeyEdit {
  enum class Kind {
    None,         // nothing (a modifier key's flags change)
    Types,        // `text` is typed at the caret
    DeletesBack,  // the character before the caret goes (Backspace)
    Other,        // the caret moves or the text changes in some other way
    Shortcut,     // a menu or a shortcut of the application's: the text stays
  };
  Kind kind = Kind::None;
  std::u16string text;
};
PassedKeyEdit EditOfPassedKey(const KeyEvent& event);

class TextBeforeCaret {
 public:
  // Only the end matters; a longer text keeps its last kKept units.
  static constexpr std::size_t kKept = 64;

  void inserted(std::u16string_view text);
  void keyPassedOn(const KeyEvent& event);
  void forget() { m_text.clear(); }
  const std::u16string& text() const { return m_text; }

 private:
  std::u16string m_text;
};

}  // namespace velmor::ime
