// A client without a window, for tests and tools: it keeps the text the
// controller committed, the marked text and its selection, and does what a
// plain text field does with a key the controller passes on.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "ime/controller/InputClient.h"
#include "ime/controller/KeyEvent.h"

namespace velmor::ime::headless {

class HeadlessClient final : public InputClient {
 public:
  void setMarkedText(const std::u16string& text, TextRange selection, TextRange replacement) override;
  void insertText(const std::u16string& text, TextRange replacement) override;
  std::optional<Rect> lineRectForCharacter(std::size_t index) override;
  // The committed text, while the client offers it (as it does unless told
  // not to); the caret is always at its end.
  std::optional<std::u16string> textBeforeCaret() override;
  std::string description() const override { return "HeadlessClient"; }

  // A key the controller did not consume: printable text is typed (after the
  // committed text), Return and Enter start a new line, Tab types a tab,
  // Backspace removes the last character of the committed text; other keys
  // change nothing.
  void receivePassedKey(const KeyEvent& event);

  // The committed text (without the marked text).
  const std::u16string& text() const { return m_text; }
  const std::u16string& markedText() const { return m_marked; }
  TextRange markedSelection() const { return m_selection; }
  // Every text inserted by the controller, in order.
  const std::vector<std::u16string>& insertions() const { return m_insertions; }
  // Keys the controller passed on, in order.
  const std::vector<KeyEvent>& passedKeys() const { return m_passed; }

  // The caret line's rectangle the client reports (none: it cannot tell).
  void setCaretLineRect(std::optional<Rect> rect) { m_caret = rect; }
  // Whether the client tells the input method its text (as toolkits with
  // surrounding text do) or not (as XIM clients).
  void offerSurroundingText(bool offer) { m_offersSurroundingText = offer; }
  void clear();

 private:
  std::u16string m_text;
  std::u16string m_marked;
  TextRange m_selection;
  std::vector<std::u16string> m_insertions;
  std::vector<KeyEvent> m_passed;
  std::optional<Rect> m_caret = Rect{{100, 500}, {0, 20}};
  bool m_offersSurroundingText = true;
};

}  // namespace velmor::ime::headless
