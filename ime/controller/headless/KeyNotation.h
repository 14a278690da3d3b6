// Written key sequences for tests and tools, turned into the controller's key
// events as a US keyboard delivers them.
//
// Tokens are separated by white space. A plain token is one key per
// character ("n a n d r i" and "nandri" are the same; capitals and shifted
// symbols carry Shift). A token in angle brackets names a key, optionally
// with modifiers joined by "-": <BS> (Backspace), <SPACE>, <TAB>, <RET>,
// <ENTER>, <ESC>, <UP>, <DOWN>, <LEFT>, <RIGHT>, <PGUP>, <PGDN>, <HOME>,
// <END>, <DEL>, <SUGGEST> (the backslash key); modifiers SHIFT, CTRL, OPT,
// CMD, as in <OPT-RET> or <SHIFT-SPACE>; a character key after ":", as in
// <OPT:k>, <OPT-SHIFT:1> (delivering "!") or <CMD-OPT:`>. Modifiers alone,
// as in <CMD>, press that modifier key (a flags-changed event). A lone "<" or
// ">" is that key.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ime/controller/KeyEvent.h"

namespace velmor::ime::headless {

struct NotatedKey {
  std::string written;  // the token as written ("a", "<OPT-RET>")
  KeyEvent event;
};

// The keys of a written sequence; none (with `error` set) for a bad token or
// text that is not UTF-8.
std::optional<std::vector<NotatedKey>> ParseKeys(std::string_view text, std::string* error);

// The key event of one character typed on a US keyboard, with extra flags.
KeyEvent KeyForCharacter(char32_t character, std::uint32_t flags = 0);

}  // namespace velmor::ime::headless
