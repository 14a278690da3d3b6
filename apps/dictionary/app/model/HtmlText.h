// Text put into the result pages and addresses: markup characters escaped,
// the lexicon's own tags taken out, wide text as UTF-8.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace velmor::dictapp {

// "&", "<", ">", '"' and "'" as character references, so that no text taken
// from an entry, an answer or a URL can add markup or script to a page.
std::wstring EscapeHtml(std::wstring_view text);

// The text with every occurrence of each piece removed, in the given order.
std::wstring RemoveAll(std::wstring text, std::initializer_list<std::wstring_view> pieces);

// The text with every character of `characters` removed.
std::wstring RemoveCharacters(std::wstring text, std::wstring_view characters);

// UTF-8 of wide text that never fails: a value that is no Unicode scalar
// value (a surrogate, or above U+10FFFF) becomes U+FFFD.
std::string Utf8Lenient(std::wstring_view text);

}  // namespace velmor::dictapp
