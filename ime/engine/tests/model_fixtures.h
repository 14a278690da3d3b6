// Model files for the engine's tests: written by the model writer, or laid
// out record by record for the cases the writer would never produce.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tools/modelwriter/ModelFileWriter.h"
#include "tools/modelwriter/ModelInput.h"

namespace velmor::enginetest {

// A small model of everyday words: கல, கலை, கலம், கள், கால், காலை, கண்,
// தமிழ், தமிழன், தம்பி, வணக்கம், நன்றி, பால், அகம், கடலலைகள், and the
// shortcut words வண (for வணக்கம்) and நக (for நன்றி), with pairs after
// வணக்கம், காலை and தமிழ் and triples after காலை வணக்கம்.
modelwriter::ModelInput ExampleInput();

// Index in ExampleInput().words of a word (its id is index + 1).
uint32_t ExampleIndex(const std::u16string& word);

// Writes the model to a new file in the test's folder and returns its path.
std::string WriteModelFile(const modelwriter::ModelInput& input,
                           modelwriter::Breakage breakage = modelwriter::Breakage::None);
std::string WriteBytesFile(const std::string& bytes);

// A model file given node by node, in file order (node 0 is the root). Each
// node other than the root gets its own string (index = node index - 1).
struct RawNode {
  std::u16string label;
  uint16_t frequency = 0;
  uint8_t flags = 0;
  uint32_t wordId = 0;
  std::vector<uint32_t> children;  // node indices
  uint32_t rootLabelField = 0;     // written as the root's label bytes
};

struct RawModel {
  std::vector<RawNode> nodes{RawNode{}};
  // When set, the character table and string table are written as given
  // (bytes are character indices) instead of from the labels.
  std::optional<std::vector<char16_t>> chars;
  std::optional<std::vector<std::vector<uint8_t>>> strings;
  std::vector<std::array<uint32_t, 3>> bigrams;    // word1, word2, frequency
  std::vector<std::array<uint32_t, 4>> trigrams;   // word1, word2, word3, frequency
  std::vector<std::array<uint32_t, 3>> shortcuts;  // shortcut, expansion, priority

  std::string bytes() const;
};

}  // namespace velmor::enginetest
