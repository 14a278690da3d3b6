#include "tools/modelwriter/SyntheticModel.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <random>
#include <unordered_set>

#include "tools/modelwriter/RadixTrie.h"

namespace velmor::modelwriter {

namespace {

constexpr std::array<char16_t, 22> kConsonants = {u'\u0BAA', u'\u0BA4', u'\u0BAE', u'\u0BB5', u'\u0BA8', u'\u0B95',
                                                  u'\u0B9A', u'\u0BB0', u'\u0BB2', u'\u0BAF', u'\u0B9F', u'\u0BA3',
                                                  u'\u0BB3', u'\u0BB4', u'\u0BB1', u'\u0BA9', u'\u0B99', u'\u0B9E',
                                                  u'\u0B9C', u'\u0BB7', u'\u0BB8', u'\u0BB9'};
constexpr std::array<char16_t, 12> kVowels = {u'\u0B85', u'\u0B87', u'\u0B89', u'\u0B8E', u'\u0B92', u'\u0B86',
                                              u'\u0B88', u'\u0B8A', u'\u0B8F', u'\u0B93', u'\u0B90', u'\u0B94'};
// No sign (the inherent vowel) and the vowel signs; the virama doubles as a
// syllable closer.
constexpr std::array<char16_t, 13> kSigns = {0,         u'\u0BBE', u'\u0BBF', u'\u0BC0', u'\u0BC1',
                                             u'\u0BC2', u'\u0BC6', u'\u0BC7', u'\u0BC8', u'\u0BCA',
                                             u'\u0BCB', u'\u0BCC', u'\u0BCD'};

// Uniform and skewed picks from a 64-bit generator (std::mt19937_64 is the
// same everywhere; the standard distributions are not).
class Picker {
 public:
  explicit Picker(uint64_t seed) : m_engine(seed) {}
  size_t uniform(size_t n) { return static_cast<size_t>(m_engine() % n); }
  double unit() { return static_cast<double>(m_engine() >> 11) * 0x1.0p-53; }
  // Index 0 most likely: P(index < k) = sqrt(k / n).
  size_t skewed(size_t n) { return std::min(n - 1, static_cast<size_t>(n * unit() * unit())); }

 private:
  std::mt19937_64 m_engine;
};

std::u16string MakeWord(Picker& pick) {
  std::u16string word;
  const size_t syllables = 2 + pick.uniform(5);
  if (pick.uniform(6) == 0) word += kVowels[pick.skewed(kVowels.size())];
  for (size_t s = 0; s < syllables; ++s) {
    word += kConsonants[s == 0 ? pick.skewed(kConsonants.size()) : pick.uniform(kConsonants.size())];
    const char16_t sign = kSigns[pick.uniform(kSigns.size())];
    if (sign) word += sign;
  }
  return word;
}

std::vector<std::u16string> MakeWords(size_t count, uint64_t seed) {
  Picker pick(seed);
  std::unordered_set<std::u16string> seen;
  std::vector<std::u16string> words;
  words.reserve(count);
  while (words.size() < count) {
    std::u16string word = MakeWord(pick);
    if (seen.insert(word).second) words.push_back(std::move(word));
  }
  return words;
}

uint64_t PairKey(uint32_t a, uint32_t b) { return uint64_t{a} << 32 | b; }

}  // namespace

ModelInput SyntheticModel(const SyntheticSize& size, uint64_t seed) {
  // Find the word count whose trie has the wanted number of nodes: the node
  // count grows steadily with the word count, so a few corrections suffice.
  size_t count = std::max<size_t>(1, size.nodes * 2 / 3);
  std::vector<std::u16string> words;
  for (int round = 0; round < 8; ++round) {
    words = MakeWords(count, seed);
    const size_t nodes = BuildRadixTrie(words).size();
    if (nodes == size.nodes || std::llabs(static_cast<long long>(nodes) - static_cast<long long>(size.nodes)) <
                                   static_cast<long long>(size.nodes / 1000 + 1)) {
      break;
    }
    count = std::max<size_t>(1, static_cast<size_t>(static_cast<double>(count) * size.nodes / nodes));
  }

  ModelInput input;
  input.words.reserve(words.size());
  Picker pick(seed + 1);
  // Zipf-like frequencies: the word of rank r (random) gets 65535 / r^0.9.
  std::vector<uint32_t> rank(words.size());
  for (size_t i = 0; i < rank.size(); ++i) rank[i] = static_cast<uint32_t>(i);
  for (size_t i = rank.size(); i > 1; --i) std::swap(rank[i - 1], rank[pick.uniform(i)]);
  for (size_t i = 0; i < words.size(); ++i) {
    const double frequency = 65535.0 / std::pow(1.0 + rank[i], 0.9);
    input.words.push_back({std::move(words[i]), std::max<uint32_t>(1, static_cast<uint32_t>(frequency))});
  }
  // Context words favour the frequent ones: word of rank r is picked through
  // the skewed pick over ranks.
  std::vector<uint32_t> byRank(rank.size());
  for (size_t i = 0; i < rank.size(); ++i) byRank[rank[i]] = static_cast<uint32_t>(i);
  const size_t n = input.words.size();
  std::unordered_set<uint64_t> pairs;
  // Bounded attempts: a tiny vocabulary may not have as many distinct rows.
  const size_t maxAttempts = 50 * (size.pairs + size.triples) + 1000;
  for (size_t attempt = 0; input.pairs.size() < size.pairs && attempt < maxAttempts; ++attempt) {
    const uint32_t a = byRank[pick.skewed(n)];
    const uint32_t b = static_cast<uint32_t>(pick.uniform(n));
    if (!pairs.insert(PairKey(a, b)).second) continue;
    input.pairs.push_back({a, b, 1 + static_cast<uint32_t>(pick.uniform(1000))});
  }
  std::unordered_set<uint64_t> triples;
  for (size_t attempt = 0; input.triples.size() < size.triples && attempt < maxAttempts; ++attempt) {
    const uint32_t a = byRank[pick.skewed(n)];
    const uint32_t b = byRank[pick.skewed(n)];
    const uint32_t c = static_cast<uint32_t>(pick.uniform(n));
    if (!triples.insert(PairKey(a, b) * 1000003u + c).second) continue;
    input.triples.push_back({a, b, c, 1 + static_cast<uint32_t>(pick.uniform(1000))});
  }
  return input;
}

}  // namespace velmor::modelwriter
