// What a language-model file holds, by word: the input of the model writer.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace velmor::modelwriter {

// A word of the model. The word at position i of ModelInput::words gets the
// word id i + 1.
struct WordEntry {
  std::u16string text;
  uint32_t frequency = 1;  // written saturated at 65535
};

// Pairs, triples and shortcuts name words by their position in `words`.
struct PairEntry {
  uint32_t first = 0;
  uint32_t second = 0;
  uint32_t frequency = 1;
};

struct TripleEntry {
  uint32_t first = 0;
  uint32_t second = 0;
  uint32_t third = 0;
  uint32_t frequency = 1;
};

struct ShortcutInput {
  uint32_t shortcut = 0;
  uint32_t expansion = 0;
  uint16_t priority = 0;
};

struct ModelInput {
  std::vector<WordEntry> words;
  std::vector<PairEntry> pairs;      // written in this order
  std::vector<TripleEntry> triples;  // written in this order
  std::vector<ShortcutInput> shortcuts;
};

// An input the format cannot hold (duplicate words, too many characters, ...).
class ModelWriteError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace velmor::modelwriter
