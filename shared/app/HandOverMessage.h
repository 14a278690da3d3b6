// What a later copy of a program hands to the running one: a URL, a text
// (the selection entry point) or only the wish to be brought to the front.
#pragma once

#include <wx/string.h>

#include <optional>
#include <string>
#include <string_view>

namespace velmor::app {

struct HandOverMessage {
  enum class Kind { Activate, Url, Text };
  Kind kind = Kind::Activate;
  wxString text;  // the URL or the text; empty for Activate

  static HandOverMessage Activate() { return {}; }
  static HandOverMessage Url(const wxString& url) { return {Kind::Url, url}; }
  static HandOverMessage Text(const wxString& text) { return {Kind::Text, text}; }
  bool operator==(const HandOverMessage&) const = default;
};

// The bytes on the wire: one letter for the kind ('A', 'U', 'T'), then the
// text in UTF-8.
std::string EncodeHandOver(const HandOverMessage& message);
// The message, or nothing for bytes that are no message: an unknown kind,
// text that is not UTF-8 or holds a NUL character, text after 'A'.
std::optional<HandOverMessage> DecodeHandOver(std::string_view bytes);

}  // namespace velmor::app
