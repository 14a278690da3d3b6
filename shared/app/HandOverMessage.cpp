/*
 * Converts a hand-over message to one kind letter plus UTF-8 text and back; a Url holding "x"
 * travels as "Ux".
 */
#include "shared/app/HandOverMessage.h"

#include <stdexcept>

#include "shared/text/StringConvert.h"

namespace velmor::app {

std::string EncodeHandOver(const HandOverMessage& message) {
  switch (message.kind) {
    case HandOverMessage::Kind::Url:
      return "U" + message.text.utf8_string();
    case HandOverMessage::Kind::Text:
      return "T" + message.text.utf8_string();
    case HandOverMessage::Kind::Activate:
      break;
  }
  return "A";
}

std::optional<HandOverMessage> DecodeHandOver(std::string_view bytes) {
  if (bytes.empty()) return std::nullopt;
  // The empty check above keeps substr(1) in range: a lone "A" leaves an empty text here.
  const std::string text(bytes.substr(1));
  if (text.find('\0') != std::string::npos) return std::nullopt;
  std::wstring wide;
  try {
    // Converted before the kind is examined, so a failed conversion refuses the message whatever
    // its letter.
    wide = text::utf8ToWstring(text);
  } catch (const std::exception&) {
    return std::nullopt;
  }
  switch (bytes.front()) {
    case 'A':
      if (!text.empty()) return std::nullopt;
      return HandOverMessage::Activate();
    case 'U':
      return HandOverMessage::Url(wxString(wide));
    case 'T':
      return HandOverMessage::Text(wxString(wide));
    default:
      return std::nullopt;
  }
}

}  // namespace velmor::app
