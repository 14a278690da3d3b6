// What a layout never leaves in the text: a vowel sign right after a pulli
// (not Tamil text), and a placeholder (U+200B and a sign that waits for its
// consonant) anywhere but at the very end of the composition. Committed text
// holds no placeholder at all.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace velmor::keymap {

inline constexpr char16_t kPlaceholderMark = 0x200B;

// A vowel sign, the pulli or the au length mark.
bool IsDependentSign(char32_t ch);
// The independent vowel written where a vowel sign cannot attach (ா gives
// ஆ, ை gives ஐ, ...); 0 for the pulli and the au length mark.
char32_t IndependentVowelFor(char32_t sign);
// Whether the text ends with a placeholder.
bool EndsWithPlaceholder(std::u16string_view text);
// The text without a placeholder (or a lone U+200B) at its end.
std::u16string_view WithoutTrailingPlaceholder(std::u16string_view text);

// What a key's characters become when they follow `kept` (the composition
// after the key's deletion): a placeholder they make meaningless goes (the
// one `kept` ends with once new text follows it, and any inside the added
// text), and a sign that would follow a pulli becomes its independent vowel
// (a second pulli, or an au length mark, goes). Where `kept` holds nothing
// (but a placeholder), the characters follow `before`: the text that stands
// before the composition in the application.
struct Continuation {
  std::size_t alsoRemoved = 0;  // units removed from the end of `kept` as well
  std::u16string added;         // the characters to append instead
  bool placeholderDropped = false;
};
Continuation WellFormedContinuation(std::u16string_view kept, std::u16string_view added,
                                    std::u16string_view before = {});

}  // namespace velmor::keymap
