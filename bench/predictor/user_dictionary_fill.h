// A generated user dictionary for the engine's benchmark: 150,000 words (the
// model's own words first, then Tamil-like words of bench/words),
// some with shortcuts, a few emoji entries, and 150,000 word pairs and as many
// triples, written in one transaction. Any benchmark that needs a store of
// that shape may link velmor_bench_user_dictionary.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "bench/words/tamil_words.h"

namespace velmor::bench {

struct UserDictionaryContent {
  std::vector<std::u16string> words;  // every stored word, in id order
  std::vector<std::pair<std::u16string, std::u16string>> pairs;
  std::vector<std::array<std::u16string, 3>> triples;
};

// Creates the database at `path` (which must not exist) with `wordCount`
// words, taking the given model words first. Exits the process with a
// message when the database cannot be written.
UserDictionaryContent FillUserDictionary(const std::string& path, const std::vector<std::u16string>& modelWords,
                                         size_t wordCount, size_t pairCount, size_t tripleCount);

}  // namespace velmor::bench
