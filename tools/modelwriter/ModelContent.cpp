/*
 * Gathers words, pairs, triples and shortcuts in ordered maps keyed by text, then numbers them for
 * the writer. Additions pass through keeps() first. Pairs, triples and shortcuts also enter their
 * own words, so toInput() finds an index for each text it looks up. addText() asks which words
 * addWord() has listed, so its result depends on the word lists being read first.
 */
#include "tools/modelwriter/ModelContent.h"

#include <algorithm>
#include <vector>

#include "tools/modelwriter/TamilText.h"

namespace velmor::modelwriter {

namespace {

uint32_t Saturate(uint64_t value) { return static_cast<uint32_t>(std::min<uint64_t>(value, 0xFFFF)); }

}  // namespace

// Goes on after the first refusal so that each bad word of a row is recorded. An empty word also
// refuses the row but is not recorded.
bool ModelContent::keeps(std::initializer_list<const std::u16string*> words) {
  bool all = true;
  for (const std::u16string* word : words) {
    if (IsLearnableWord(*word)) continue;
    if (!word->empty()) m_leftOut.insert(*word);
    all = false;
  }
  return all;
}

void ModelContent::countWord(const std::u16string& word, uint64_t frequency) {
  if (!keeps({&word})) return;
  m_words[word] += frequency;
}

void ModelContent::addWord(const std::u16string& word, uint64_t frequency) {
  if (!keeps({&word})) return;
  m_listed.insert(word);
  m_words[word] += frequency;
}

void ModelContent::addPair(const std::u16string& first, const std::u16string& second, uint64_t frequency) {
  if (!keeps({&first, &second})) return;
  // Adding 0 creates a missing word and leaves a known one's frequency alone. Without the entry,
  // index.at() in toInput() would throw.
  countWord(first, 0);
  countWord(second, 0);
  m_pairs[{first, second}] += frequency;
}

void ModelContent::addTriple(const std::u16string& first, const std::u16string& second, const std::u16string& third,
                             uint64_t frequency) {
  if (!keeps({&first, &second, &third})) return;
  countWord(first, 0);
  countWord(second, 0);
  countWord(third, 0);
  m_triples[{first, second, third}] += frequency;
}

void ModelContent::addShortcut(const std::u16string& shortcut, const std::u16string& expansion, uint16_t priority) {
  if (!keeps({&shortcut, &expansion})) return;
  countWord(shortcut, 0);
  countWord(expansion, 0);
  m_shortcuts[shortcut] = {expansion, priority};
}

void ModelContent::addText(const std::u16string& text, uint64_t wordWeight) {
  const auto listed = [this](const std::u16string& word) { return m_listed.count(word) > 0; };
  for (const auto& words : TamilWordRuns(text, listed)) {
    std::vector<std::u16string> run;
    // Counts the run gathered so far and empties it: a run a, b, c adds the pairs (a, b) and (b,
    // c) and the triple (a, b, c).
    const auto count = [&] {
      for (size_t i = 0; i < run.size(); ++i) {
        countWord(run[i], wordWeight);
        if (i + 1 < run.size()) addPair(run[i], run[i + 1], 1);
        if (i + 2 < run.size()) addTriple(run[i], run[i + 1], run[i + 2], 1);
      }
      run.clear();
    };
    for (const std::u16string& word : words) {
      if (keeps({&word})) {
        run.push_back(word);
      } else {
        count();
      }
    }
    // The last run has no refused word after it to trigger the count.
    count();
  }
}

ModelInput ModelContent::toInput() const {
  ModelInput input;
  std::map<std::u16string, uint32_t> index;
  input.words.reserve(m_words.size());
  // Words known only through pairs, triples or shortcuts still have frequency 0 here and are
  // raised to 1. Pair and triple frequencies are capped but not raised.
  for (const auto& [word, frequency] : m_words) {
    index.emplace(word, static_cast<uint32_t>(input.words.size()));
    input.words.push_back({word, std::max<uint32_t>(Saturate(frequency), 1)});
  }
  input.pairs.reserve(m_pairs.size());
  for (const auto& [key, frequency] : m_pairs) {
    input.pairs.push_back({index.at(key.first), index.at(key.second), Saturate(frequency)});
  }
  input.triples.reserve(m_triples.size());
  for (const auto& [key, frequency] : m_triples) {
    input.triples.push_back({index.at(key[0]), index.at(key[1]), index.at(key[2]), Saturate(frequency)});
  }
  for (const auto& [shortcut, row] : m_shortcuts) {
    input.shortcuts.push_back({index.at(shortcut), index.at(row.first), row.second});
  }
  return input;
}

}  // namespace velmor::modelwriter
