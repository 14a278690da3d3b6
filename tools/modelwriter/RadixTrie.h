// The radix trie of a word list, as the model file stores it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace velmor::modelwriter {

inline constexpr uint32_t kNoWord = 0xFFFFFFFF;

struct TrieNode {
  std::u16string label;            // edge label into the node; empty for the root
  uint32_t word = kNoWord;         // index of the word ending here
  uint32_t parent = 0;             // node index of the parent
  std::vector<uint32_t> children;  // ordered by the first unit of their labels
};

// Builds the trie of `words` (distinct, non-empty). Node 0 is the root. The
// children of a node carry labels that begin with different units, and every
// label but the root's is non-empty.
std::vector<TrieNode> BuildRadixTrie(const std::vector<std::u16string>& words);

// The node indices in depth-first pre-order (the order of the file's records).
std::vector<uint32_t> PreorderOf(const std::vector<TrieNode>& trie);

}  // namespace velmor::modelwriter
