// The language model: a radix trie of words with bigram, trigram and shortcut
// tables, loaded from a "ZKWR" version-2 file, and the look-ups over it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "ime/engine/ModelRecords.h"
#include "ime/engine/Predictor.h"
#include "ime/engine/TraceText.h"

namespace velmor::engine {

class ModelByteReader;

class VectorBasedPredictor : public Predictor {
 public:
  // Capacities reserved at construction, so that a model of this size loads
  // with one allocation per table.
  static constexpr size_t kNodeCapacity = 150000;
  static constexpr size_t kNgramCapacity = 400000;
  static constexpr size_t kShortcutCapacity = 1000;
  static constexpr size_t kCharCapacity = 255;

  explicit VectorBasedPredictor(bool debug = false);
  ~VectorBasedPredictor() override;
  VectorBasedPredictor(const VectorBasedPredictor&) = delete;
  VectorBasedPredictor& operator=(const VectorBasedPredictor&) = delete;

  // Loads the whole model, starting from empty tables. False when the file
  // cannot be opened or is not a sound model file; every count and offset is
  // checked against the file, so a damaged file fails here and never later.
  bool initialize(const std::string& modelPath) override;

  // Look-ups (see WordLookups.cpp, NgramLookups.cpp, ConsonantPatternSearch.cpp).
  std::vector<PredictionResult> getWordPredictions(const std::u16string& prefix, size_t maxResults) override;
  std::vector<PredictionResult> getNgramPredictions(const std::u16string& firstWord, const std::u16string& secondWord,
                                                    size_t maxResults) override;
  std::optional<std::u16string> getShortcutExpansion(const std::u16string& word) override;
  std::optional<uint32_t> findWordNodeIndex(const std::u16string& word) const;
  std::u16string getCompleteNodeString(uint32_t nodeIndex) const;
  uint32_t getWordId(const std::u16string& word) const;

  std::vector<PredictionResult> getWordPredictionsByConsonantPattern(const std::u16string& pattern, size_t maxResults);
  std::vector<PredictionResult> filterConsonantPatternResults(const std::vector<PredictionResult>& rows,
                                                              const std::u16string& pattern) const;
  bool matchesConsonantPattern(const std::u16string& word, const std::u16string& pattern) const;
  std::u16string createConsonantPattern(const std::u16string& typed) const;
  static bool isTamilConsonant(char16_t unit);
  static bool isVowelSign(char16_t unit);
  static bool isTamilVowel(char16_t unit);

  // Diagnostics printed to standard output (see ModelDumps.cpp).
  void dumpWords(int32_t limit) override;
  void dumpNgrams(bool bigrams, bool withWords, int32_t limit) override;
  void dumpShortcuts(bool withWords, int32_t limit, bool byPriority) override;

  // Read-only views of the loaded model.
  const std::array<uint8_t, 40>& getHeader() const { return header; }
  const std::vector<VectorNode>& getNodes() const { return nodes; }
  const std::vector<std::u16string>& getStrings() const { return strings; }
  const std::vector<char16_t>& getCharTable() const { return charTable; }
  const std::vector<BigramEntry>& getBigrams() const { return bigrams; }
  const std::vector<TrigramEntry>& getTrigrams() const { return trigrams; }
  const std::vector<ShortcutEntry>& getShortcuts() const { return shortcuts; }
  const std::unordered_map<uint32_t, uint32_t>& getWordIdIndex() const { return wordIdIndex; }
  // The node indices of a node's children, in record order.
  const uint32_t* childrenBegin(const VectorNode& node) const { return childIndices.data() + node.firstChild; }
  const uint32_t* childrenEnd(const VectorNode& node) const { return childrenBegin(node) + node.childCount; }
  // The label on the edge into a node; empty for the root.
  const std::u16string& nodeLabel(const VectorNode& node) const;
  bool isDebugMode() const { return debugMode; }

 protected:
  // The subtree searches behind the public look-ups: the candidates below
  // `nodeIndex`, whose text so far is `textSoFar`.
  std::vector<PredictionResult> getWordPredictions(uint32_t nodeIndex, const std::u16string& textSoFar,
                                                   const std::u16string& prefix, size_t maxResults);
  std::vector<PredictionResult> getWordPredictionsByConsonantPattern(uint32_t nodeIndex,
                                                                     const std::u16string& textSoFar,
                                                                     const std::u16string& pattern, size_t maxResults);

  // Section loaders of `initialize` (ModelLoader.cpp).
  bool loadHeader(ModelByteReader& file);
  bool loadCharTable(ModelByteReader& file, uint32_t offset);
  bool loadStringTable(ModelByteReader& file, uint32_t offset);
  bool loadNodes(ModelByteReader& file, uint32_t offset);
  bool loadNgrams(ModelByteReader& file, uint32_t offset);
  bool loadShortcuts(ModelByteReader& file, uint32_t offset);
  void verifyRootPaths();
  bool verifyStringIndices();

  // A debug line of the category "engine" while debugMode is on: a constant
  // text, or a function that builds the line.
  template <typename Line>
  void trace(Line&& line) const {
    if (debugMode) log::Debug(kEngineLog, std::forward<Line>(line));
  }

  std::vector<VectorNode> nodes;
  std::vector<std::u16string> strings;
  std::vector<char16_t> charTable;
  std::unordered_map<uint32_t, uint32_t> wordIdIndex;  // word id -> node index
  uint32_t rootIndex = 0;
  std::vector<BigramEntry> bigrams;    // ascending word1Id after loading
  std::vector<TrigramEntry> trigrams;  // ascending (word1Id, word2Id) after loading
  std::vector<ShortcutEntry> shortcuts;
  bool debugMode = false;
  std::array<uint8_t, 40> header{};
  std::vector<uint32_t> childIndices;  // the children of all nodes, node by node

 private:
  void resetModel();
  uint32_t headerField32(size_t offset) const;
};

}  // namespace velmor::engine
