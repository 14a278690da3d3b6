// A generated model of a chosen size, for benchmarks: Tamil-like words made
// of random syllables (initial letters skewed as in real Tamil text), Zipf-like
// frequencies, and pairs and triples that favour the frequent words.
#pragma once

#include <cstddef>
#include <cstdint>

#include "tools/modelwriter/ModelInput.h"

namespace velmor::modelwriter {

struct SyntheticSize {
  size_t nodes = 150000;  // trie nodes, root included (met within a fraction of a percent)
  size_t pairs = 400000;
  size_t triples = 400000;
};

// The same size and seed always give the same model.
ModelInput SyntheticModel(const SyntheticSize& size, uint64_t seed = 1);

}  // namespace velmor::modelwriter
