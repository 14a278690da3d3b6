/*
 * Repairs the seam where a key's new characters meet the text already there, so that a sign does
 * not follow a pulli and a placeholder does not end up inside the text. WellFormedContinuation
 * first cuts a waiting placeholder off the kept text, then walks the added units while remembering
 * the last one written, and swaps or drops signs with the help of IndependentVowelFor. It edits no
 * text itself: the caller has to remove alsoRemoved units and then append added.
 */
#include "ime/keymap/WellFormedText.h"

#include "ime/keymap/KivraKeyMap.h"

namespace velmor::keymap {
namespace {

constexpr char16_t kPulli = 0x0BCD;
constexpr char32_t kAuLengthMark = 0x0BD7;

}  // namespace

bool IsDependentSign(char32_t ch) { return IsVowelSign(ch) || ch == kAuLengthMark; }

char32_t IndependentVowelFor(char32_t sign) {
  switch (sign) {
    case 0x0BBE:
      return 0x0B86;  // ா: ஆ
    case 0x0BBF:
      return 0x0B87;  // ி: இ
    case 0x0BC0:
      return 0x0B88;  // ீ: ஈ
    case 0x0BC1:
      return 0x0B89;  // ு: உ
    case 0x0BC2:
      return 0x0B8A;  // ூ: ஊ
    case 0x0BC6:
      return 0x0B8E;  // ெ: எ
    case 0x0BC7:
      return 0x0B8F;  // ே: ஏ
    case 0x0BC8:
      return 0x0B90;  // ை: ஐ
    case 0x0BCA:
      return 0x0B92;  // ொ: ஒ
    case 0x0BCB:
      return 0x0B93;  // ோ: ஓ
    case 0x0BCC:
      return 0x0B94;  // ௌ: ஔ
    default:
      return 0;
  }
}

bool EndsWithPlaceholder(std::u16string_view text) {
  return text.size() >= 2 && text[text.size() - 2] == kPlaceholderMark && IsDependentSign(text.back());
}

std::u16string_view WithoutTrailingPlaceholder(std::u16string_view text) {
  if (EndsWithPlaceholder(text)) text.remove_suffix(2);
  // Also runs after a whole placeholder was cut: க, U+200B, U+200B, ெ loses two units, then the
  // other mark, and க is left.
  if (!text.empty() && text.back() == kPlaceholderMark) text.remove_suffix(1);
  return text;
}

Continuation WellFormedContinuation(std::u16string_view kept, std::u16string_view added, std::u16string_view before) {
  Continuation result;
  if (added.empty()) return result;
  // The sign before the new characters waited for a consonant that did not
  // come: it no longer waits.
  const std::u16string_view stays = WithoutTrailingPlaceholder(kept);
  result.alsoRemoved = kept.size() - stays.size();
  result.placeholderDropped = result.alsoRemoved > 0;
  const std::u16string_view last = stays.empty() ? before : stays;
  // 0 is no pulli, so a sign with no text before it stays a sign.
  char16_t previous = last.empty() ? 0 : last.back();
  for (std::size_t i = 0; i < added.size(); ++i) {
    const char16_t unit = added[i];
    if (unit == kPlaceholderMark) {
      const bool last = i + 2 == added.size() && IsDependentSign(added[i + 1]);
      if (!last) {  // a placeholder something follows, or a lone mark
        // The sign goes with its mark; left behind, it would attach to the character written
        // before.
        if (i + 1 < added.size() && IsDependentSign(added[i + 1])) ++i;
        result.placeholderDropped = true;
        continue;
      }
      result.added.append(added.substr(i));
      break;
    }
    if (previous == kPulli && IsDependentSign(unit)) {
      const char32_t vowel = IndependentVowelFor(unit);
      // previous remains the pulli, so when ் and ா are added after க், the second pulli goes and
      // ா still becomes ஆ.
      if (vowel == 0) continue;
      result.added.push_back(static_cast<char16_t>(vowel));
      previous = static_cast<char16_t>(vowel);
      continue;
    }
    result.added.push_back(unit);
    previous = unit;
  }
  if (result.added.empty()) return {};  // nothing follows: a waiting sign still waits
  return result;
}

}  // namespace velmor::keymap
