// Values that the store's prediction queries hand to the prediction engine,
// and the edit distance used to re-rank completions.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

namespace velmor::userdict {

// One candidate row of a completion or next-word query.
struct UserWordData {
  std::wstring word;             // never empty in a returned row
  int frequency = 0;             // the word's use count, or the pair's / triple's
  std::int64_t lastUsed = 0;     // Unix seconds of the last use
  bool isShortcutMatch = false;  // the row's shortcut begins with one of the variations
  bool isEmoji = false;          // an emoji entry
};

// The annotation of one word: empty with keep 0 when the word has none.
struct Annotation {
  std::u16string annotation;
  int keep = 0;
};

// Variations of a typed prefix with the engine's weights; the store reads
// only the texts.
using PrefixVariations = std::vector<std::pair<std::u16string, float>>;

// Blacklist entries as stored (a prefix entry keeps its trailing '*').
using BlacklistSet = std::unordered_set<std::u16string>;

// Levenshtein distance over UTF-16 code units; insertion, deletion and
// substitution each cost 1.
int editDistance(const std::u16string& a, const std::u16string& b);

}  // namespace velmor::userdict
