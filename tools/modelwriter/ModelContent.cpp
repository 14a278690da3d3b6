#include "tools/modelwriter/ModelContent.h"

#include <algorithm>

#include "tools/modelwriter/TamilText.h"

namespace velmor::modelwriter {

namespace {

uint32_t Saturate(uint64_t value) { return static_cast<uint32_t>(std::min<uint64_t>(value, 0xFFFF)); }

}  // namespace

void ModelContent::addWord(const std::u16string& word, uint64_t frequency) {
  if (word.empty()) return;
  words_[word] += frequency;
}

void ModelContent::addPair(const std::u16string& first, const std::u16string& second, uint64_t frequency) {
  if (first.empty() || second.empty()) return;
  addWord(first, 0);
  addWord(second, 0);
  pairs_[{first, second}] += frequency;
}

void ModelContent::addTriple(const std::u16string& first, const std::u16string& second, const std::u16string& third,
                             uint64_t frequency) {
  if (first.empty() || second.empty() || third.empty()) return;
  addWord(first, 0);
  addWord(second, 0);
  addWord(third, 0);
  triples_[{first, second, third}] += frequency;
}

void ModelContent::addShortcut(const std::u16string& shortcut, const std::u16string& expansion, uint16_t priority) {
  if (shortcut.empty() || expansion.empty()) return;
  addWord(shortcut, 0);
  addWord(expansion, 0);
  shortcuts_[shortcut] = {expansion, priority};
}

void ModelContent::addText(const std::u16string& text, uint64_t wordWeight) {
  for (const auto& run : TamilWordRuns(text)) {
    for (size_t i = 0; i < run.size(); ++i) {
      addWord(run[i], wordWeight);
      if (i + 1 < run.size()) addPair(run[i], run[i + 1], 1);
      if (i + 2 < run.size()) addTriple(run[i], run[i + 1], run[i + 2], 1);
    }
  }
}

ModelInput ModelContent::toInput() const {
  ModelInput input;
  std::map<std::u16string, uint32_t> index;
  input.words.reserve(words_.size());
  for (const auto& [word, frequency] : words_) {
    index.emplace(word, static_cast<uint32_t>(input.words.size()));
    input.words.push_back({word, std::max<uint32_t>(Saturate(frequency), 1)});
  }
  input.pairs.reserve(pairs_.size());
  for (const auto& [key, frequency] : pairs_) {
    input.pairs.push_back({index.at(key.first), index.at(key.second), Saturate(frequency)});
  }
  input.triples.reserve(triples_.size());
  for (const auto& [key, frequency] : triples_) {
    input.triples.push_back({index.at(key[0]), index.at(key[1]), index.at(key[2]), Saturate(frequency)});
  }
  for (const auto& [shortcut, row] : shortcuts_) {
    input.shortcuts.push_back({index.at(shortcut), index.at(row.first), row.second});
  }
  return input;
}

}  // namespace velmor::modelwriter
