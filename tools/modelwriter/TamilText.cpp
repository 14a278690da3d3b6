#include "tools/modelwriter/TamilText.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <string_view>

#include "shared/text/StringConvert.h"
#include "userdict/QuorinUserDictionary.h"

namespace velmor::modelwriter {

namespace {

// Letters, vowel signs, the virama and the length mark (U+0B82..U+0BD7).
bool IsWordUnit(char16_t unit) { return unit >= 0x0B82 && unit <= 0x0BD7; }
// Independent vowels, the aytham and the consonants: what a word begins with.
bool IsLetter(char16_t unit) { return unit >= 0x0B83 && unit <= 0x0BB9; }
bool IsBlank(char16_t unit) { return unit == u' ' || unit == u'\t' || unit == 0x00A0; }
bool IsLineEnd(char16_t unit) { return unit == u'\n' || unit == u'\r'; }
bool IsOpening(char16_t unit) {
  return std::u16string_view(u"([{<\"'\u2018\u201C\u00AB").find(unit) != std::u16string_view::npos;
}
bool IsClosing(char16_t unit) {
  return std::u16string_view(u")]}>\"'\u2019\u201D\u00BB.,;:!?\u2026").find(unit) != std::u16string_view::npos;
}

// A consonant with the pulli: how no Tamil word of the language begins.
bool BeginsWithDeadConsonant(std::u16string_view word) {
  return word.size() >= 2 && word[0] >= 0x0B95 && word[0] <= 0x0BB9 && word[1] == 0x0BCD;
}

// The word of a token without its punctuation, or none when the token holds
// anything but Tamil there.
std::optional<std::u16string> WordOf(std::u16string_view token, const ListedWord& listed) {
  std::u16string word;
  for (std::size_t i = 0; i < token.size(); ++i) {
    const char16_t unit = token[i];
    if (unit == u'_' && i + 1 < token.size() && IsWordUnit(token[i + 1])) continue;  // a mnemonic marker
    if (!IsWordUnit(unit)) return std::nullopt;
    word += unit;
  }
  if (word.empty() || !IsLetter(word.front())) return std::nullopt;
  if (BeginsWithDeadConsonant(word) && !(listed && listed(word))) return std::nullopt;
  return word;
}

// The two-part vowels written as two code points, and the one each becomes.
struct Composition {
  char16_t first;
  char16_t second;
  char16_t composed;
};
constexpr Composition kCompositions[] = {
    {0x0BC6, 0x0BBE, 0x0BCA},
    {0x0BC7, 0x0BBE, 0x0BCB},
    {0x0BC6, 0x0BD7, 0x0BCC},
    {0x0B92, 0x0BD7, 0x0B94},
};

}  // namespace

bool IsLearnableWord(const std::u16string& word) {
  const std::wstring wide = text::u16stringToWstring(word);
  if (wide.empty() || wide.size() > userdict::kMaxWordLength || !userdict::isValidTamilWord(wide) ||
      userdict::containsDisallowedChar(wide))
    return false;
  // In a valid word every sign follows its consonant, so each letter begins
  // one user-perceived character.
  return std::count_if(wide.begin(), wide.end(),
                       [](wchar_t c) { return !userdict::isTamilVowelSign(static_cast<char16_t>(c)); }) > 1;
}

std::u16string ComposeTamil(const std::u16string& text) {
  std::u16string out;
  out.reserve(text.size());
  for (char16_t unit : text) {
    if (!out.empty()) {
      const auto composed = std::find_if(std::begin(kCompositions), std::end(kCompositions), [&](const auto& row) {
        return row.first == out.back() && row.second == unit;
      });
      if (composed != std::end(kCompositions)) {
        out.back() = composed->composed;
        continue;
      }
    }
    out += unit;
  }
  return out;
}

std::vector<std::vector<std::u16string>> TamilWordRuns(const std::u16string& input, const ListedWord& listed) {
  const std::u16string text = ComposeTamil(input);
  std::vector<std::vector<std::u16string>> runs;
  std::vector<std::u16string> run;
  const auto endRun = [&] {
    if (!run.empty()) runs.push_back(std::move(run));
    run.clear();
  };
  for (std::size_t start = 0; start < text.size();) {
    if (IsBlank(text[start]) || IsLineEnd(text[start])) {
      if (IsLineEnd(text[start])) endRun();
      ++start;
      continue;
    }
    std::size_t end = start;
    while (end < text.size() && !IsBlank(text[end]) && !IsLineEnd(text[end])) ++end;
    // The token is text[start, end), its word text[first, last).
    std::size_t first = start, last = end;
    while (first < last && IsOpening(text[first])) ++first;
    while (last > first && IsClosing(text[last - 1])) --last;
    const bool opened = first != start, closed = last != end;
    start = end;
    const std::optional<std::u16string> word = WordOf(std::u16string_view(text).substr(first, last - first), listed);
    if (opened || !word) endRun();  // nothing pairs across punctuation or a token that is no word
    if (!word) continue;
    run.push_back(*word);
    if (closed) endRun();
  }
  endRun();
  return runs;
}

}  // namespace velmor::modelwriter
