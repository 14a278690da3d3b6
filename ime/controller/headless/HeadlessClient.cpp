/*
 * Plays the part of a text field by appending to one committed string, with the marked text held
 * apart from it. Text arrives either from the controller through insertText or from keys it passed
 * on, and both are recorded separately. Replacement ranges are ignored, since the caret is always
 * at the end.
 */
#include "ime/controller/headless/HeadlessClient.h"

#include "ime/controller/TextBeforeCaret.h"
#include "ime/controller/TextScalars.h"

namespace velmor::ime::headless {

void HeadlessClient::setMarkedText(const std::u16string& text, TextRange selection, TextRange) {
  m_marked = text;
  m_selection = selection;
}

void HeadlessClient::insertText(const std::u16string& text, TextRange) {
  m_text += text;
  m_marked.clear();
  m_selection = {};
  // Typed text from passed keys is not recorded here, so insertions() can differ from text().
  m_insertions.push_back(text);
}

std::optional<Rect> HeadlessClient::lineRectForCharacter(std::size_t) { return m_caret; }

void HeadlessClient::receivePassedKey(const KeyEvent& event) {
  m_passed.push_back(event);
  const PassedKeyEdit edit = EditOfPassedKey(event);
  if (edit.kind == PassedKeyEdit::Kind::Types) {
    m_text += edit.text;
  } else if (edit.kind == PassedKeyEdit::Kind::DeletesBack) {
    // Cuts a whole surrogate pair: "a" and a pair, 3 units, become 1. Empty text stays empty.
    m_text.resize(DropLastScalar(m_text).size());
  }
}

std::optional<std::u16string> HeadlessClient::textBeforeCaret() {
  if (!m_offersSurroundingText) return std::nullopt;
  return m_text;
}

// The caret rectangle and the surrounding text setting are kept.
void HeadlessClient::clear() {
  m_text.clear();
  m_marked.clear();
  m_selection = {};
  m_insertions.clear();
  m_passed.clear();
}

}  // namespace velmor::ime::headless
