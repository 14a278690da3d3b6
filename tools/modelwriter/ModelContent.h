// A model gathered by word text from word lists and counted text; turned
// into a ModelInput with word ids in the order of the words' UTF-16 text, so
// the same input always gives the same file.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <set>
#include <string>
#include <utility>

#include "tools/modelwriter/ModelInput.h"

namespace velmor::modelwriter {

class ModelContent {
 public:
  // Only words that can be learned (IsLearnableWord) are kept: any other word,
  // and every pair, triple or shortcut naming one, is left out and counted in
  // leftOut().

  // A word of a word list: adds to its frequency (a new word starts at 0).
  // Counted text keeps a word that begins with a dead consonant only when a
  // word list has it.
  void addWord(const std::u16string& word, uint64_t frequency);
  // Pairs and triples add their words (with frequency 0 when new) and add to
  // their own frequency.
  void addPair(const std::u16string& first, const std::u16string& second, uint64_t frequency);
  void addTriple(const std::u16string& first, const std::u16string& second, const std::u16string& third,
                 uint64_t frequency);
  // A shortcut word and the word it stands for; a later row for the same
  // shortcut replaces the earlier one.
  void addShortcut(const std::u16string& shortcut, const std::u16string& expansion, uint16_t priority);

  // Counts the Tamil words of running text (TamilWordRuns): each word adds
  // `wordWeight` to its frequency, each pair and triple of neighbouring words
  // adds one. A word left out ends the run: no pair or triple reaches across
  // it. Add the word lists first.
  void addText(const std::u16string& text, uint64_t wordWeight);

  size_t wordCount() const { return m_words.size(); }
  size_t pairCount() const { return m_pairs.size(); }
  size_t tripleCount() const { return m_triples.size(); }
  // The distinct words left out so far.
  size_t leftOut() const { return m_leftOut.size(); }

  // Frequencies saturate at 65535. Words that end with frequency 0 get 1.
  ModelInput toInput() const;

 private:
  std::map<std::u16string, uint64_t> m_words;
  std::map<std::pair<std::u16string, std::u16string>, uint64_t> m_pairs;
  std::map<std::array<std::u16string, 3>, uint64_t> m_triples;
  std::map<std::u16string, std::pair<std::u16string, uint16_t>> m_shortcuts;
  std::set<std::u16string> m_leftOut;
  std::set<std::u16string> m_listed;  // the words of the word lists

  void countWord(const std::u16string& word, uint64_t frequency);

  // Whether every word may be kept; records those that may not.
  bool keeps(std::initializer_list<const std::u16string*> words);
};

}  // namespace velmor::modelwriter
