#include "ime/controller/headless/HeadlessClient.h"

namespace velmor::ime::headless {

void HeadlessClient::setMarkedText(const std::u16string& text, TextRange selection, TextRange) {
  m_marked = text;
  m_selection = selection;
}

void HeadlessClient::insertText(const std::u16string& text, TextRange) {
  m_text += text;
  m_marked.clear();
  m_selection = {};
  m_insertions.push_back(text);
}

std::optional<Rect> HeadlessClient::lineRectForCharacter(std::size_t) { return m_caret; }

void HeadlessClient::receivePassedKey(const KeyEvent& event) {
  m_passed.push_back(event);
  if (event.type != EventType::KeyDown || !event.characters || event.characters->empty()) return;
  if (event.has(kControlFlag | kCommandFlag)) return;
  const char16_t first = (*event.characters)[0];
  if (event.keyCode == kReturnKeyCode || event.keyCode == kEnterKeyCode) {
    m_text += u"\n";
  } else if (first == 0x08) {
    if (!m_text.empty()) {
      const bool pair = m_text.size() > 1 && m_text.back() >= 0xDC00 && m_text.back() <= 0xDFFF;
      m_text.resize(m_text.size() - (pair ? 2 : 1));
    }
  } else if (first == u'\t' || (first >= 0x20 && first != 0x7F && (first < 0xF700 || first > 0xF8FF))) {
    m_text += *event.characters;
  }
}

void HeadlessClient::clear() {
  m_text.clear();
  m_marked.clear();
  m_selection = {};
  m_insertions.clear();
  m_passed.clear();
}

}  // namespace velmor::ime::headless
