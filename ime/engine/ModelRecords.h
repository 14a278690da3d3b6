// The loaded model's in-memory rows.
#pragma once

#include <cstdint>

#include "ime/engine/Uint24.h"

namespace velmor::engine {

inline constexpr uint32_t kNoLabel = 0xFFFFFFFF;

// One node of the radix trie, in file order (the root is index 0). Its
// children are `childCount` entries of the predictor's child-index table
// starting at `firstChild`, in the order of the record.
struct VectorNode {
  uint32_t labelIndex = kNoLabel;  // string index of the edge label; kNoLabel for the root
  uint32_t parent = 0;             // node index of the parent (0 in the root)
  uint32_t firstChild = 0;         // position in the child-index table
  uint16_t frequency = 0;
  // The highest frequency of the words in this node's subtree (its own word
  // included), computed at load; lets a search skip subtrees that cannot
  // improve its results.
  uint16_t subtreeMaxFrequency = 0;
  uint8_t childCount = 0;  // children kept (a record's child that is not a record is left out)
  uint8_t flags = 0;
  Uint24 wordId;
};

struct BigramEntry {
  Uint24 word1Id;
  Uint24 word2Id;
  uint16_t frequency = 0;
};

struct TrigramEntry {
  Uint24 word1Id;
  Uint24 word2Id;
  Uint24 word3Id;
  uint16_t frequency = 0;
};

struct ShortcutEntry {
  Uint24 shortcutId;
  Uint24 expansionId;
  uint16_t priority = 0;
};

}  // namespace velmor::engine
