/*
 * Turns written key text into key events in two stages. ParseKeys decodes UTF-8 to wide
 * characters, splits them at white space and sends each token down one of two paths. A bracketed
 * token goes to NamedToken, which gathers modifier flags and then picks a character key, a named
 * key or a bare modifier press. The characters of a plain token go one by one to KeyForCharacter,
 * which NamedToken also uses for the character after a colon, so both spellings follow the same
 * Shift rules.
 */
#include "ime/controller/headless/KeyNotation.h"

#include <map>

#include "shared/text/StringConvert.h"

namespace velmor::ime::headless {
namespace {

// The two strings are parallel: a symbol and its shifted form share an index, so "1" and "!" both
// sit at 1. They must stay equal in length and order, because KeyForCharacter indexes one with a
// position found in the other.
constexpr std::string_view kUnshifted = "`1234567890-=[]\\;',./";
constexpr std::string_view kShifted = "~!@#$%^&*()_+{}|:\"<>?";

bool IsSpace(char32_t c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

std::u16string Utf16Of(char32_t c) {
  std::u16string text;
  // Characters above the 16-bit range need a surrogate pair: U+1F600 leaves 0xF600, whose top bits
  // 0x3D give 0xD83D and low ten bits 0x200 give 0xDE00.
  if (c >= 0x10000) {
    text.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
    text.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
  } else {
    text.push_back(static_cast<char16_t>(c));
  }
  return text;
}

struct NamedKey {
  std::uint16_t keyCode;
  char16_t character;
};

const std::map<std::string, NamedKey>& Names() {
  static const std::map<std::string, NamedKey> names = {
      {"BS", {kDeleteKeyCode, 0x08}},
      {"SPACE", {kSpaceKeyCode, u' '}},
      {"TAB", {kTabKeyCode, u'\t'}},
      {"RET", {kReturnKeyCode, u'\r'}},
      {"ENTER", {kEnterKeyCode, 0x03}},
      {"ESC", {kEscapeKeyCode, 0x1b}},
      {"UP", {kUpArrowKeyCode, 0xF700}},
      {"DOWN", {kDownArrowKeyCode, 0xF701}},
      {"LEFT", {kLeftArrowKeyCode, 0xF702}},
      {"RIGHT", {kRightArrowKeyCode, 0xF703}},
      {"PGUP", {kPageUpKeyCode, 0xF72C}},
      {"PGDN", {kPageDownKeyCode, 0xF72D}},
      {"HOME", {kHomeKeyCode, 0xF729}},
      {"END", {kEndKeyCode, 0xF72B}},
      {"DEL", {kForwardDeleteKeyCode, 0xF728}},
      {"SUGGEST", {kSuggestionKeyCode, u'\\'}},
  };
  return names;
}

struct Modifier {
  std::uint32_t flag;
  std::uint16_t keyCode;
};

std::optional<Modifier> ModifierNamed(const std::string& name) {
  if (name == "SHIFT") return Modifier{kShiftFlag, kShiftKeyCode};
  if (name == "CTRL") return Modifier{kControlFlag, kControlKeyCode};
  if (name == "OPT") return Modifier{kOptionFlag, kOptionKeyCode};
  if (name == "CMD") return Modifier{kCommandFlag, kCommandKeyCode};
  return std::nullopt;
}

std::optional<KeyEvent> NamedToken(const std::u32string& inner, std::string* error) {
  std::u32string left = inner;
  std::optional<char32_t> character;
  const std::size_t colon = inner.find(U':');
  if (colon != std::u32string::npos) {
    // Exactly one character may follow the first colon: "OPT:k" has its colon at 3 and a size of
    // 5. Since the first colon counts, "OPT::" is the colon key with Option.
    if (inner.size() != colon + 2) {
      if (error)
        *error = "one character must follow \":\" in <" +
                 text::wstring_to_string(std::wstring(inner.begin(), inner.end())) + ">";
      return std::nullopt;
    }
    character = inner.back();
    left = inner.substr(0, colon);
  }
  std::uint32_t flags = 0;
  std::optional<Modifier> lastModifier;
  std::string name;
  std::string leftText(left.begin(), left.end());
  std::size_t start = 0;
  // With nothing before the colon, as in <:k>, the loop is skipped and the character gets no extra
  // flags.
  while (start <= leftText.size() && !leftText.empty()) {
    const std::size_t dash = leftText.find('-', start);
    const std::string part = leftText.substr(start, dash == std::string::npos ? std::string::npos : dash - start);
    if (const std::optional<Modifier> modifier = ModifierNamed(part)) {
      flags |= modifier->flag;
      lastModifier = modifier;
    } else if (name.empty() && !character && dash == std::string::npos) {
      name = part;
    } else {
      if (error) *error = "unknown key name <" + leftText + ">";
      return std::nullopt;
    }
    if (dash == std::string::npos) break;
    start = dash + 1;
  }
  if (character) return KeyForCharacter(*character, flags);
  if (!name.empty()) {
    const auto found = Names().find(name);
    if (found == Names().end()) {
      if (error) *error = "unknown key name <" + leftText + ">";
      return std::nullopt;
    }
    return KeyEvent::Special(found->second.keyCode, std::u16string(1, found->second.character), flags);
  }
  // The last modifier written supplies the key code, while the flags hold them all: <OPT-SHIFT> is
  // the Shift key going down with Option and Shift set.
  if (lastModifier) return KeyEvent::FlagsChange(lastModifier->keyCode, flags);
  if (error) *error = "empty key name <>";
  return std::nullopt;
}

}  // namespace

KeyEvent KeyForCharacter(char32_t c, std::uint32_t flags) {
  // Shift is applied to the character first, so that "1" becomes "!" and "a" becomes "A"; a
  // character already in shifted form stays as it is.
  if (flags & kShiftFlag) {
    if (c >= U'a' && c <= U'z') c = c - U'a' + U'A';
    // The range check comes before the narrowing cast, which could otherwise turn U+0131 into "1"
    // and find a false match.
    const std::size_t at = c < 128 ? kUnshifted.find(static_cast<char>(c)) : std::string_view::npos;
    if (at != std::string_view::npos) c = static_cast<char32_t>(kShifted[at]);
  }
  // The reverse direction: a capital or shifted symbol implies Shift even when the caller passed
  // no flags.
  if ((c >= U'A' && c <= U'Z') || (c < 128 && kShifted.find(static_cast<char>(c)) != std::string_view::npos))
    flags |= kShiftFlag;
  // ParseKeys splits at blanks and returns, so these two characters reach this function only from
  // other callers.
  if (c == U' ') return KeyEvent::Special(kSpaceKeyCode, u" ", flags);
  if (c == U'\\' || c == U'|') return KeyEvent::Special(kSuggestionKeyCode, Utf16Of(c), flags);
  if (c == U'\r') return KeyEvent::Special(kReturnKeyCode, u"\r", flags);
  return KeyEvent::Typing(Utf16Of(c), flags);
}

std::optional<std::vector<NotatedKey>> ParseKeys(std::string_view text, std::string* error) {
  std::u32string chars;
  try {
    // Decoding happens before any splitting, so invalid bytes anywhere reject the whole sequence
    // and no keys are returned.
    for (wchar_t c : text::utf8ToWstring(std::string(text))) chars.push_back(static_cast<char32_t>(c));
  } catch (const std::exception&) {
    if (error) *error = "the key sequence is not valid UTF-8";
    return std::nullopt;
  }
  std::vector<NotatedKey> keys;
  for (std::size_t i = 0; i < chars.size();) {
    if (IsSpace(chars[i])) {
      ++i;
      continue;
    }
    std::size_t end = i;
    while (end < chars.size() && !IsSpace(chars[end])) ++end;
    const std::u32string token = chars.substr(i, end - i);
    i = end;
    const std::string written = text::wstring_to_string(std::wstring(token.begin(), token.end()));
    // The size test leaves "<>" to the plain path, where it becomes two keys.
    if (token.size() > 2 && token.front() == U'<' && token.back() == U'>') {
      std::optional<KeyEvent> event = NamedToken(token.substr(1, token.size() - 2), error);
      // One bad token discards the keys parsed so far; NamedToken has already filled in the error.
      if (!event) return std::nullopt;
      keys.push_back({written, std::move(*event)});
      continue;
    }
    for (char32_t c : token)
      keys.push_back({text::wstring_to_string(std::wstring(1, static_cast<wchar_t>(c))), KeyForCharacter(c)});
  }
  return keys;
}

}  // namespace velmor::ime::headless
