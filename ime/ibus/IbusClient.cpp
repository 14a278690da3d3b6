#include "ime/ibus/IbusClient.h"

#include <ibus.h>

#include "shared/text/StringConvert.h"

namespace velmor::ime::ibus {

std::optional<Rect> CaretLineRect(const CaretLocation& caret, double primaryHeight) {
  if (caret.x == 0 && caret.y == 0 && caret.width == 0 && caret.height == 0) return std::nullopt;
  const double top = primaryHeight - caret.y;
  return Rect{{static_cast<double>(caret.x), top - caret.height},
              {static_cast<double>(caret.width), static_cast<double>(caret.height)}};
}

IbusClient::IbusClient(std::string description, std::function<double()> primaryHeight)
    : description_(std::move(description)), primaryHeight_(std::move(primaryHeight)) {}

void IbusClient::setCaret(const CaretLocation& caret) {
  caret_ = caret;
  if (!composing_) wordStart_ = caret;
}

void IbusClient::updatePreedit(const std::u16string& text) {
  if (!engine_ || handedOver_) return;
  const std::string utf8 = text::utf16ToUtf8Lenient(text);
  IBusText* preedit = ibus_text_new_from_string(utf8.c_str());
  // IBus counts preedit positions in characters (code points).
  const guint length = ibus_text_get_length(preedit);
  if (length > 0) ibus_text_append_attribute(preedit, IBUS_ATTR_TYPE_UNDERLINE, IBUS_ATTR_UNDERLINE_SINGLE, 0, length);
  g_object_ref_sink(preedit);
  ibus_engine_update_preedit_text_with_mode(engine_, preedit, length, length > 0, IBUS_ENGINE_PREEDIT_COMMIT);
  g_object_unref(preedit);
}

void IbusClient::setMarkedText(const std::u16string& text, TextRange, TextRange) {
  if (!text.empty() && !composing_) wordStart_ = caret_;
  composing_ = !text.empty();
  updatePreedit(text);
}

void IbusClient::insertText(const std::u16string& text, TextRange) {
  composing_ = false;
  wordStart_ = caret_;
  if (handedOver_) return;  // IBus has put the shown word into its field
  if (!engine_) return;
  updatePreedit(u"");
  if (text.empty()) return;
  const std::string utf8 = text::utf16ToUtf8Lenient(text);
  IBusText* commit = ibus_text_new_from_string(utf8.c_str());
  g_object_ref_sink(commit);
  ibus_engine_commit_text(engine_, commit);
  g_object_unref(commit);
}

std::optional<Rect> IbusClient::lineRectForCharacter(std::size_t) {
  return CaretLineRect(composing_ ? wordStart_ : caret_, primaryHeight_ ? primaryHeight_() : 0);
}

}  // namespace velmor::ime::ibus
