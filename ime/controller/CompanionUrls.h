// The URLs the input method opens: the companion programs' launch URLs and
// the dictionary's look-up URL of a word.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace velmor::ime {

// The schemes keep their "mac": the programs' desktop files and peers that open them use these names.
inline constexpr char kWordbenchScheme[] = "kivramacwordlist";
inline constexpr char kCharacterPaletteScheme[] = "kivramaccharp";
inline constexpr char kDictionaryScheme[] = "kivramactamildict";
inline constexpr char kReaderScheme[] = "tarnelmacreader";
inline constexpr char kConsoleScheme[] = "kivramacconsole";

// "<scheme>://action/fromKivrIME".
std::string LaunchUrl(std::string_view scheme);

// "kivramactamildict://lookup?word=" followed by the word's UTF-8 bytes
// percent-encoded: every byte but RFC 3986's unreserved characters (letters,
// digits, "-", ".", "_", "~"), so "&", "=", "+", "#" and "/" in a word cannot
// cut or add parameters. Text that is not well-formed UTF-16 gives the URL
// with an empty word.
std::optional<std::string> createKivraDictionaryURL(std::u16string_view word);

}  // namespace velmor::ime
