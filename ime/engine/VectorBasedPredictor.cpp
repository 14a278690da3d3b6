#include "ime/engine/VectorBasedPredictor.h"

#include <cstring>
#include <exception>

#include "ime/engine/ModelByteReader.h"
#include "ime/engine/ModelFormat.h"
#include "ime/engine/TamilCharacterSets.h"
#include "ime/engine/TraceText.h"
#include "shared/log/Join.h"

namespace velmor::engine {

namespace fmt = model_format;

namespace {

const std::u16string kEmptyLabel;

// The header of a predictor that has loaded nothing: magic, version 2 and a
// character table directly behind the header.
std::array<uint8_t, 40> EmptyHeader() {
  std::array<uint8_t, 40> header{};
  std::memcpy(header.data() + fmt::kMagicOffset, fmt::kMagic, 4);
  header[fmt::kVersionOffset] = static_cast<uint8_t>(fmt::kVersion);
  header[fmt::kCharTableOffsetField] = static_cast<uint8_t>(fmt::kHeaderSize);
  return header;
}

}  // namespace

VectorBasedPredictor::VectorBasedPredictor(bool debug) : debugMode(debug), header(EmptyHeader()) {
  nodes.reserve(kNodeCapacity);
  strings.reserve(kNodeCapacity);
  charTable.reserve(kCharCapacity);
  // The word-id index's buckets are made when a model loads, for the words it
  // holds: made here for a model of the largest size, they would take more
  // than a megabyte in every engine, also in one that loads no model.
  wordIdIndex.max_load_factor(1.0f);
  bigrams.reserve(kNgramCapacity);
  trigrams.reserve(kNgramCapacity);
  shortcuts.reserve(kShortcutCapacity);
}

VectorBasedPredictor::~VectorBasedPredictor() = default;

void VectorBasedPredictor::resetModel() {
  nodes.clear();
  strings.clear();
  charTable.clear();
  wordIdIndex.clear();
  rootIndex = 0;
  bigrams.clear();
  trigrams.clear();
  shortcuts.clear();
  childIndices.clear();
  header = EmptyHeader();
}

bool VectorBasedPredictor::initialize(const std::string& modelPath) {
  // A second load starts from empty tables rather than appending to the first.
  resetModel();
  try {
    ModelByteReader file;
    if (!file.open(modelPath)) {
      log::Error(kEngineLog, log::Join("Failed to open file: ", modelPath));
      return false;
    }
    if (!loadHeader(file)) return false;
    if (!loadCharTable(file, headerField32(fmt::kCharTableOffsetField))) return false;
    if (!loadStringTable(file, headerField32(fmt::kStringTableOffsetField))) return false;
    if (!loadNodes(file, headerField32(fmt::kNodesOffsetField))) return false;
    if (!loadNgrams(file, headerField32(fmt::kNgramsOffsetField))) return false;
    if (!loadShortcuts(file, headerField32(fmt::kShortcutsOffsetField))) return false;
  } catch (const std::exception& error) {
    // Only running out of memory gets here: every size is checked against the
    // file before anything is allocated for it.
    log::Error(kEngineLog, log::Join("Failed to load model ", modelPath, ": ", error.what()));
    resetModel();
    return false;
  }
  if (debugMode) {
    trace([&] { return "Root node initialized with index: " + std::to_string(rootIndex); });
    verifyRootPaths();
    verifyStringIndices();
  }
  return true;
}

uint32_t VectorBasedPredictor::headerField32(size_t offset) const {
  return static_cast<uint32_t>(header[offset]) | static_cast<uint32_t>(header[offset + 1]) << 8 |
         static_cast<uint32_t>(header[offset + 2]) << 16 | static_cast<uint32_t>(header[offset + 3]) << 24;
}

const std::u16string& VectorBasedPredictor::nodeLabel(const VectorNode& node) const {
  return node.labelIndex < strings.size() ? strings[node.labelIndex] : kEmptyLabel;
}

void VectorBasedPredictor::verifyRootPaths() {
  trace("\nVerifying root node paths:");
  if (nodes.empty()) return;
  const VectorNode& root = nodes[rootIndex];
  for (const uint32_t* child = childrenBegin(root); child != childrenEnd(root); ++child) {
    if (*child < nodes.size()) {
      const VectorNode& node = nodes[*child];
      trace([&] {
        return "Root child: " + traceText(nodeLabel(node)) + " (freq: " + std::to_string(node.frequency) +
               ", children: " + std::to_string(node.childCount) + ")";
      });
    } else {
      trace([&] { return "Invalid child index: " + std::to_string(*child); });
    }
  }
}

bool VectorBasedPredictor::verifyStringIndices() {
  for (const VectorNode& node : nodes) {
    if (node.labelIndex == kNoLabel) continue;
    if (node.labelIndex >= strings.size()) {
      trace([&] { return "Invalid string index: " + std::to_string(node.labelIndex); });
      return false;
    }
  }
  return true;
}

bool VectorBasedPredictor::isTamilConsonant(char16_t unit) { return engine::isTamilConsonant(unit); }
bool VectorBasedPredictor::isVowelSign(char16_t unit) { return engine::isVowelSign(unit); }
bool VectorBasedPredictor::isTamilVowel(char16_t unit) { return engine::isTamilVowel(unit); }

}  // namespace velmor::engine
