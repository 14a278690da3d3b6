// The engine's in-memory blacklist: exact words, and prefix entries (stored
// with a trailing '*') that hide every word beginning with them.
#pragma once

#include <string>
#include <unordered_set>
#include <vector>

namespace velmor::engine::predictor {

class BlacklistPatterns {
 public:
  BlacklistPatterns();

  // An entry ending in '*' becomes a prefix (without the '*'); any other
  // entry, the empty one included, an exact word.
  void addPattern(const std::u16string& entry);
  // True for an exact word, or a word that begins with a prefix entry (an
  // empty prefix, from the entry "*", hides every word).
  bool isBlacklisted(const std::u16string& word) const;
  // Forgets every entry, so that a reload mirrors the stored list.
  void clear();

  bool empty() const { return exactWords.empty() && prefixes.empty(); }

 private:
  std::unordered_set<std::u16string> exactWords;
  std::vector<std::u16string> prefixes;
};

}  // namespace velmor::engine::predictor
