#include "tools/modelwriter/TamilText.h"

#include <algorithm>
#include <iterator>

#include "shared/text/StringConvert.h"
#include "userdict/QuorinUserDictionary.h"

namespace velmor::modelwriter {

namespace {

// Letters, vowel signs, the virama and the length mark (U+0B82..U+0BD7).
bool IsWordUnit(char16_t unit) { return unit >= 0x0B82 && unit <= 0x0BD7; }
// Independent vowels, the aytham and the consonants: what a word begins with.
bool IsLetter(char16_t unit) { return unit >= 0x0B83 && unit <= 0x0BB9; }
bool IsBlank(char16_t unit) { return unit == u' ' || unit == u'\t' || unit == 0x00A0; }
// Tamil written straight after a Latin letter, a digit or a placeholder's end
// ("%sக்கு", "{name}இல்") is a case ending of the placeholder, not a word.
bool AttachesToPrevious(char16_t unit) {
  return (unit >= u'0' && unit <= u'9') || (unit >= u'A' && unit <= u'Z') || (unit >= u'a' && unit <= u'z') ||
         unit == u'}' || unit == u'%' || unit == u')';
}

// No Tamil word begins with a doubled consonant ("க்கு", "ப்ப"): such text is
// a case ending or sandhi written apart from its word.
bool BeginsWithDoubledConsonant(const std::u16string& word) {
  return word.size() >= 3 && word[1] == 0x0BCD && word[2] == word[0];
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

std::vector<std::vector<std::u16string>> TamilWordRuns(const std::u16string& input) {
  const std::u16string text = ComposeTamil(input);
  std::vector<std::vector<std::u16string>> runs;
  std::vector<std::u16string> run;
  std::u16string word;
  bool fragment = false;  // the word hangs on to a placeholder before it
  const auto endRun = [&] {
    if (!run.empty()) runs.push_back(std::move(run));
    run.clear();
  };
  const auto endWord = [&] {
    if (word.empty()) return;
    if (IsLetter(word.front()) && !fragment && !BeginsWithDoubledConsonant(word)) {
      run.push_back(std::move(word));
    } else {
      endRun();  // a stray sign is not a word, and nothing pairs across it
    }
    word.clear();
  };
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t unit = text[i];
    if (IsWordUnit(unit)) {
      if (word.empty()) fragment = i > 0 && AttachesToPrevious(text[i - 1]);
      word += unit;
      continue;
    }
    // A mnemonic marker between two Tamil units belongs to the word.
    if (unit == u'_' && !word.empty() && i + 1 < text.size() && IsWordUnit(text[i + 1])) continue;
    endWord();
    if (!IsBlank(unit)) endRun();
  }
  endWord();
  endRun();
  return runs;
}

}  // namespace velmor::modelwriter
