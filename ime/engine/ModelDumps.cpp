// Diagnostic listings of the loaded model on standard output.
#include <algorithm>
#include <deque>
#include <iostream>

#include "ime/engine/ModelFormat.h"
#include "ime/engine/TraceText.h"
#include "ime/engine/VectorBasedPredictor.h"

namespace velmor::engine {

namespace fmt = model_format;

namespace {

constexpr const char* kArrow = " \u21FE ";

// Zero and negative limits become 1; casting -1 directly would give a huge count instead.
size_t AtLeastOne(int32_t limit) { return limit < 1 ? 1 : static_cast<size_t>(limit); }

}  // namespace

// Walks the trie breadth first from the root, so words fewer edges away come out earlier. Each
// queue entry pairs a node index with the text spelled on the way to it. The limit counts visited
// nodes, not printed words: with limit 3 and a root that ends no word, at most two words appear.
void VectorBasedPredictor::dumpWords(int32_t limit) {
  std::cout << "\n=== Dumping All Words and IDs ===\n";
  if (!nodes.empty()) {
    std::deque<std::pair<uint32_t, std::u16string>> queue;
    queue.emplace_back(rootIndex, std::u16string());
    size_t visited = 0;
    const size_t maxVisited = AtLeastOne(limit);
    while (!queue.empty() && visited < maxVisited) {
      // The entry is moved out before pop_front destroys it, so the text is still there to extend
      // for the children.
      auto [index, text] = std::move(queue.front());
      queue.pop_front();
      ++visited;
      const VectorNode& node = nodes[index];
      if (node.flags & fmt::kFlagWordEnd) {
        std::cout << "Word: " << traceText(text) << ", ID: " << node.wordId.value() << ", Freq: " << node.frequency;
        if (node.flags & fmt::kFlagHasBigrams) std::cout << " (has bigrams)";
        if (node.flags & fmt::kFlagHasTrigrams) std::cout << " (has trigrams)";
        if (node.flags & fmt::kFlagIsShortcut) std::cout << " (word is a shortcut)";
        std::cout << '\n';
      }
      for (const uint32_t* child = childrenBegin(node); child != childrenEnd(node); ++child) {
        queue.emplace_back(*child, text + nodeLabel(nodes[*child]));
      }
    }
  }
  std::cout << "=== End of Word Dump ===\n\n";
}

// Prints rows of one table, chosen by bigramsWanted, in the order the loader left them. With
// withWords set, ids are turned into text through wordIdIndex; otherwise the bare ids are shown.
void VectorBasedPredictor::dumpNgrams(bool bigramsWanted, bool withWords, int32_t limit) {
  const size_t rowLimit = AtLeastOne(limit);
  // Returns false for an id that no word node carries, which makes the callers below leave the row
  // out.
  const auto text = [this](uint32_t id, std::string& out) {
    const auto node = wordIdIndex.find(id);
    if (node == wordIdIndex.end()) return false;
    out = traceText(getCompleteNodeString(node->second));
    return true;
  };
  std::cout << "\n=== Dumping First Few Ngrams ===\n";
  std::cout << "Bigrams (" << bigrams.size() << " total):\n";
  if (bigramsWanted) {
    // The limit counts table rows here, so a row left out for an unknown id still uses up a place.
    for (size_t i = 0; i < bigrams.size() && i < rowLimit; ++i) {
      const BigramEntry& row = bigrams[i];
      if (!withWords) {
        std::cout << row.word1Id.value() << kArrow << row.word2Id.value() << ", " << row.frequency << '\n';
        continue;
      }
      std::string first, second;
      if (text(row.word1Id, first) && text(row.word2Id, second)) {
        std::cout << first << kArrow << second << " (" << row.frequency << ")\n";
      }
    }
  } else {
    std::cout << "\nTrigrams (" << trigrams.size() << " total):\n";
    // A printed row counts two units of the limit, a skipped one one unit.
    size_t used = 0;
    // With limit 5 and rows that all print, used goes 2, 4, 6 and three rows appear; limit 1 still
    // prints one.
    for (size_t i = 0; i < trigrams.size() && used < rowLimit; ++i) {
      const TrigramEntry& row = trigrams[i];
      if (!withWords) {
        std::cout << row.word1Id.value() << kArrow << row.word2Id.value() << kArrow << row.word3Id.value() << ", "
                  << row.frequency << '\n';
        used += 2;
        continue;
      }
      std::string first, second, third;
      if (text(row.word1Id, first) && text(row.word2Id, second) && text(row.word3Id, third)) {
        std::cout << first << kArrow << second << kArrow << third << " (" << row.frequency << ")\n";
        used += 2;
      } else {
        used += 1;
      }
    }
  }
  std::cout << "=== End of Ngram Dump ===\n\n";
}

void VectorBasedPredictor::dumpShortcuts(bool withWords, int32_t limit, bool byPriority) {
  std::cout << "\n=== Dumping " << limit << " Shortcuts ===\n";
  if (shortcuts.empty()) {
    std::cout << "No shortcut data found!\n";
    std::cout << "=== End of Shortcuts Dump ===\n\n";
    return;
  }
  std::cout << " Total shortcuts = " << shortcuts.size() << '\n';
  // Sorting works on a copy, so the predictor's own table keeps its order whatever listing is
  // asked for.
  std::vector<ShortcutEntry> rows = shortcuts;
  if (byPriority) {
    // Highest priority first; the stable sort leaves rows of equal priority in table order.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const ShortcutEntry& a, const ShortcutEntry& b) { return a.priority > b.priority; });
  }
  // Gives an empty string both when words are not wanted and when the id has no word node, so the
  // row is printed either way, with empty quotes.
  const auto text = [this, withWords](uint32_t id) {
    if (!withWords) return std::string();
    const auto node = wordIdIndex.find(id);
    return node == wordIdIndex.end() ? std::string() : traceText(getCompleteNodeString(node->second));
  };
  const size_t rowLimit = AtLeastOne(limit);
  for (size_t i = 0; i < rows.size() && i < rowLimit; ++i) {
    const ShortcutEntry& row = rows[i];
    std::cout << (i + 1) << ". [" << row.shortcutId.value() << "] '" << text(row.shortcutId) << "' -> ["
              << row.expansionId.value() << "] '" << text(row.expansionId) << "' (Priority: " << row.priority << ")\n";
  }
  std::cout << "\n=== End of Shortcuts Dump ===\n\n";
}

}  // namespace velmor::engine
