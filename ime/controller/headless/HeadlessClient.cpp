#include "ime/controller/headless/HeadlessClient.h"

namespace velmor::ime::headless {

void HeadlessClient::setMarkedText(const std::u16string& text, TextRange selection, TextRange) {
  marked_ = text;
  selection_ = selection;
}

void HeadlessClient::insertText(const std::u16string& text, TextRange) {
  text_ += text;
  marked_.clear();
  selection_ = {};
  insertions_.push_back(text);
}

std::optional<Rect> HeadlessClient::lineRectForCharacter(std::size_t) { return caret_; }

void HeadlessClient::receivePassedKey(const KeyEvent& event) {
  passed_.push_back(event);
  if (event.type != EventType::KeyDown || !event.characters || event.characters->empty()) return;
  if (event.has(kControlFlag | kCommandFlag)) return;
  const char16_t first = (*event.characters)[0];
  if (event.keyCode == kReturnKeyCode || event.keyCode == kEnterKeyCode) {
    text_ += u"\n";
  } else if (first == 0x08) {
    if (!text_.empty()) {
      const bool pair = text_.size() > 1 && text_.back() >= 0xDC00 && text_.back() <= 0xDFFF;
      text_.resize(text_.size() - (pair ? 2 : 1));
    }
  } else if (first == u'\t' || (first >= 0x20 && first != 0x7F && (first < 0xF700 || first > 0xF8FF))) {
    text_ += *event.characters;
  }
}

void HeadlessClient::clear() {
  text_.clear();
  marked_.clear();
  selection_ = {};
  insertions_.clear();
  passed_.clear();
}

}  // namespace velmor::ime::headless
