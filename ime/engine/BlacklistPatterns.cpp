/*
 * Splits entries on arrival into a hash set and a prefix list; a lookup probes the set first, then
 * scans the prefixes.
 */
#include "ime/engine/BlacklistPatterns.h"

namespace velmor::engine::predictor {

BlacklistPatterns::BlacklistPatterns() { exactWords.max_load_factor(1.0f); }

void BlacklistPatterns::addPattern(const std::u16string& entry) {
  // Only the last character is tested, so "a*b" stays an exact word.
  if (!entry.empty() && entry.back() == u'*') {
    prefixes.push_back(entry.substr(0, entry.size() - 1));
  } else {
    exactWords.insert(entry);
  }
}

bool BlacklistPatterns::isBlacklisted(const std::u16string& word) const {
  if (exactWords.count(word) != 0) return true;
  for (const std::u16string& prefix : prefixes) {
    // Prefix "ab" hides "ab" itself and "abc", but not "a".
    if (prefix.size() <= word.size() && word.compare(0, prefix.size(), prefix) == 0) return true;
  }
  return false;
}

void BlacklistPatterns::clear() {
  exactWords.clear();
  prefixes.clear();
}

}  // namespace velmor::engine::predictor
