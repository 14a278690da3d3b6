// The section loaders behind VectorBasedPredictor::initialize.
#include <algorithm>
#include <array>
#include <cstring>

#include "ime/engine/ModelByteReader.h"
#include "ime/engine/ModelFormat.h"
#include "ime/engine/TraceText.h"
#include "ime/engine/VectorBasedPredictor.h"
#include "shared/log/Join.h"

namespace velmor::engine {

namespace fmt = model_format;

namespace {

// A structural fault of the file that the format's own messages do not cover.
bool ReportDamage(const std::string& what) {
  log::Error(kEngineLog, log::Join("Damaged model file: ", what));
  return false;
}

// Needs three readable bytes; 01 02 03 gives 0x030201.
uint32_t U24At(const uint8_t* bytes) {
  return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 | static_cast<uint32_t>(bytes[2]) << 16;
}

uint16_t U16At(const uint8_t* bytes) { return static_cast<uint16_t>(bytes[0] | bytes[1] << 8); }

// Index of the record that starts at `offset`, if one does.
std::optional<uint32_t> RecordAt(const std::vector<uint64_t>& recordOffsets, uint64_t offset) {
  // Binary search works because loadNodes appends the offsets in file order, each at least 20
  // above the last. With records at 100, 120 and 143, offset 120 gives index 1 and offset 121
  // gives nothing.
  auto it = std::lower_bound(recordOffsets.begin(), recordOffsets.end(), offset);
  if (it == recordOffsets.end() || *it != offset) return std::nullopt;
  return static_cast<uint32_t>(it - recordOffsets.begin());
}

// Stable sort of rows by a 24-bit key: three counting passes of one byte
// each, a small fixed cost per row where a comparison sort of the n-gram
// tables would dominate the load.
template <typename Row, typename Key>
void StableSortBy24(std::vector<Row>& rows, Key key) {
  if (rows.size() < 2) return;
  std::vector<Row> buffer(rows.size());
  Row* from = rows.data();
  Row* to = buffer.data();
  // The lowest byte goes first. Each pass is stable, so a later pass on a higher byte keeps the
  // order already made among rows that share that byte.
  for (int shift = 0; shift < 24; shift += 8) {
    // Counts sit one slot above their byte, so after the running sum start[b] is the first output
    // position for byte b. For bytes 2, 0, 2 the sums give start[0] = 0 and start[2] = 1: the 0
    // goes to position 0, the 2s to 1 and 2.
    std::array<size_t, 257> start{};
    for (size_t i = 0; i < rows.size(); ++i) ++start[((key(from[i]) >> shift) & 0xFF) + 1];
    // When a single count equals the row total, this pass would move nothing, so it is skipped
    // without swapping the two buffers.
    if (std::find(start.begin() + 1, start.end(), rows.size()) != start.end()) continue;  // one byte value only
    for (size_t b = 1; b < start.size(); ++b) start[b] += start[b - 1];
    for (size_t i = 0; i < rows.size(); ++i) to[start[(key(from[i]) >> shift) & 0xFF]++] = from[i];
    std::swap(from, to);
  }
  // After an odd number of passes that moved rows, the result lies in the scratch buffer and must
  // be copied back.
  if (from != rows.data()) std::copy(from, from + rows.size(), rows.data());
}

}  // namespace

// Reads from the reader's current position without a seek, so it has to run while the file is
// still at offset 0. The magic is checked before the version, since the version field means
// nothing in a file of another kind.
bool VectorBasedPredictor::loadHeader(ModelByteReader& file) {
  if (file.readSome(header.data(), header.size()) < header.size()) {
    log::Error(kEngineLog, "Failed to read header");
    return false;
  }
  if (std::memcmp(header.data() + fmt::kMagicOffset, fmt::kMagic, 4) != 0) {
    log::Error(kEngineLog, "Invalid magic number");
    return false;
  }
  const uint16_t version = U16At(header.data() + fmt::kVersionOffset);
  // Only the exact version is accepted; both lower and higher numbers are refused.
  if (version != fmt::kVersion) {
    log::Error(kEngineLog, log::Join("Unsupported version: ", version));
    return false;
  }
  trace("Header loaded successfully");
  return true;
}

// Has to run before loadStringTable, which turns every string byte into an entry of this table.
bool VectorBasedPredictor::loadCharTable(ModelByteReader& file, uint32_t offset) {
  uint8_t count = 0;
  if (!file.seek(offset) || !file.readU8(count)) return ReportDamage("the character table is missing");
  // Two bytes per code unit, so at most 510 for the largest count. A count of 0 gives an empty
  // table, after which only empty strings can load.
  std::vector<uint8_t> bytes(static_cast<size_t>(count) * 2);
  if (!file.read(bytes.data(), bytes.size())) return ReportDamage("the character table is cut short");
  charTable.resize(count);
  for (size_t i = 0; i < count; ++i) charTable[i] = U16At(bytes.data() + 2 * i);
  if (debugMode) {
    trace("First 5 chars in table:");
    for (size_t i = 0; i < std::min<size_t>(count, 5); ++i) {
      trace([&] { return std::to_string(i) + ": " + traceText(std::u16string(1, charTable[i])); });
    }
    trace([&] { return "Character table loaded: " + std::to_string(count) + " characters"; });
  }
  return true;
}

bool VectorBasedPredictor::loadStringTable(ModelByteReader& file, uint32_t offset) {
  uint32_t count = 0;
  if (!file.seek(offset) || !file.readU32(count)) return ReportDamage("the string table is missing");
  // Each string takes at least its two length bytes.
  if (count > file.remaining() / 2) {
    return ReportDamage("the string table's count " + std::to_string(count) + " does not fit in the file");
  }
  // Reserving comes after the count check, so a damaged count cannot ask for memory out of
  // proportion to the file. Strings are appended below, and a node's label index matches its
  // string only if the list was empty at the start.
  if (strings.capacity() < count) strings.reserve(count);
  std::vector<uint8_t> bytes;
  for (uint32_t i = 0; i < count; ++i) {
    uint16_t length = 0;
    if (!file.readU16(length)) return ReportDamage("string " + std::to_string(i) + " is cut short");
    // One scratch buffer serves all strings. For a length of 0 its pointer may be null, which read
    // accepts because it returns before copying.
    bytes.resize(length);
    if (!file.read(bytes.data(), length)) return ReportDamage("string " + std::to_string(i) + " is cut short");
    std::u16string text(length, u'\0');
    for (size_t k = 0; k < length; ++k) {
      // The indices start at 0, so with 60 characters 59 is the last valid one.
      if (bytes[k] >= charTable.size()) {
        trace([&] { return "Invalid char index at string " + std::to_string(i); });
        return false;
      }
      text[k] = charTable[bytes[k]];
    }
    if (i < 10 && debugMode) trace([&] { return "String " + std::to_string(i) + ": " + traceText(text); });
    strings.push_back(std::move(text));
  }
  return true;
}

// Builds the trie in stages: read the records, turn their file offsets into node indices, work out
// each subtree's highest frequency, then index the words by id. The string table must be loaded
// first, because label indices are checked against it. A count of 0 succeeds and leaves no nodes,
// so users of the trie have to allow for an empty one.
bool VectorBasedPredictor::loadNodes(ModelByteReader& file, uint32_t offset) {
  const uint32_t count = headerField32(fmt::kNodeCountOffset);
  if (!file.seek(offset)) return ReportDamage("the node section lies beyond the end of the file");
  // A record takes at least 20 bytes, so 1000 bytes left allow no more than 50 nodes. This also
  // bounds the reservations below.
  if (count > file.remaining() / fmt::kNodeFixedSize) {
    return ReportDamage("the node count " + std::to_string(count) + " does not fit in the file");
  }
  // Every failure past this point empties the tables, so no half-linked trie, with offsets where
  // indices belong, is left behind.
  const auto fail = [this](const std::string& what) {
    nodes.clear();
    childIndices.clear();
    wordIdIndex.clear();
    return ReportDamage(what);
  };

  // Read the records in order; child offsets become absolute file offsets.
  nodes.reserve(count);
  std::vector<uint64_t> recordOffsets;
  recordOffsets.reserve(count);
  std::vector<uint64_t> childTargets;
  childTargets.reserve(count);
  uint64_t running = offset;
  uint8_t fixed[fmt::kNodeFixedSize];
  // The child count is a single byte, so 255 * 3 = 765 bytes hold the longest list.
  uint8_t children[fmt::kMaxChildren * fmt::kChildOffsetSize];
  for (uint32_t n = 0; n < count; ++n) {
    recordOffsets.push_back(running);
    if (!file.read(fixed, sizeof fixed)) return fail("node record " + std::to_string(n) + " is cut short");
    VectorNode node;
    // The first record is the root; its label field is ignored, and it is exempt from the label
    // check further down.
    node.labelIndex = n == 0 ? kNoLabel : U24At(fixed + fmt::kNodeLabelOffset);
    node.frequency = U16At(fixed + fmt::kNodeFrequencyOffset);
    node.childCount = fixed[fmt::kNodeChildCountOffset];
    node.flags = fixed[fmt::kNodeFlagsOffset];
    node.wordId = U24At(fixed + fmt::kNodeWordIdOffset);
    node.parent = U24At(fixed + fmt::kNodeParentOffset);
    // For now a position in childTargets; the linking loop replaces it with one in childIndices.
    node.firstChild = static_cast<uint32_t>(childTargets.size());
    const size_t childBytes = node.childCount * fmt::kChildOffsetSize;
    if (!file.read(children, childBytes)) return fail("node record " + std::to_string(n) + " is cut short");
    // Child offsets count from the start of this record: offset 43 in a record at 1000 means file
    // offset 1043.
    for (size_t c = 0; c < node.childCount; ++c) childTargets.push_back(running + U24At(children + 3 * c));
    // Records vary in length: one at 1000 with two children takes 26 bytes, so the next starts at
    // 1026.
    running += fmt::kNodeFixedSize + childBytes;
    nodes.push_back(node);
  }
  const uint64_t sectionEnd = running;

  // Offsets become node indices. The links must form a tree whose edges point
  // forward in the file, so that every walk over it ends.
  childIndices.reserve(childTargets.size());
  std::vector<bool> listed(count, false);
  for (uint32_t n = 0; n < count; ++n) {
    VectorNode& node = nodes[n];
    // The node's name in a damage report, made only when one is written.
    const auto where = [n] { return "node " + std::to_string(n); };
    if (n == 0) {
      node.parent = 0;
    } else {
      if (node.labelIndex >= strings.size()) {
        return fail(where() + " has the label index " + std::to_string(node.labelIndex) + " outside the string table");
      }
      // A parent field equal to rootIndex is kept as it is. Any other value is an absolute file
      // offset and must match the start of a record.
      if (node.parent != rootIndex) {
        const auto parent = RecordAt(recordOffsets, node.parent);
        if (!parent) return fail(where() + " names a parent that is not a node record");
        // With each parent strictly earlier in the file, climbing parent links cannot loop.
        if (*parent >= n) return fail(where() + " names a parent that does not come before it");
        node.parent = *parent;
      }
    }
    // Left-out children close up the table, so a node's start here can be lower than its start in
    // childTargets. If an earlier node lists three children and one is dropped, the nodes after it
    // start one place sooner.
    const uint32_t first = static_cast<uint32_t>(childIndices.size());
    uint8_t kept = 0;
    for (size_t c = 0; c < node.childCount; ++c) {
      const uint64_t target = childTargets[node.firstChild + c];
      const auto child = RecordAt(recordOffsets, target);
      if (!child) {
        // Inside a record: left out of the list. Past the last record: damage.
        if (target >= sectionEnd) return fail(where() + " lists a child outside the node section");
        continue;
      }
      if (*child <= n) return fail(where() + " lists a child that does not come after it");
      if (listed[*child]) return fail("node " + std::to_string(*child) + " is listed as a child twice");
      listed[*child] = true;
      childIndices.push_back(*child);
      ++kept;
    }
    // Written only after the loop above, which still needs the old firstChild to find this node's
    // targets.
    node.firstChild = first;
    node.childCount = kept;
  }

  // Children come after their parents, so one backward pass gives every
  // subtree's highest frequency.
  for (uint32_t n = count; n-- > 0;) {
    VectorNode& node = nodes[n];
    // A node that ends no word adds nothing of its own. A word of frequency 40 with child subtrees
    // of 90 and 10 gets 90.
    uint16_t best = (node.flags & fmt::kFlagWordEnd) ? node.frequency : 0;
    for (const uint32_t* child = childrenBegin(node); child != childrenEnd(node); ++child) {
      best = std::max(best, nodes[*child].subtreeMaxFrequency);
    }
    node.subtreeMaxFrequency = best;
  }

  wordIdIndex.clear();
  // The load factor is set before reserve, because reserve uses it to work out the number of
  // buckets.
  wordIdIndex.max_load_factor(1.0f);
  wordIdIndex.reserve(count);
  for (uint32_t n = 0; n < count; ++n) {
    // If two word nodes carry the same id, the one later in the file wins.
    if (nodes[n].flags & fmt::kFlagWordEnd) wordIdIndex[nodes[n].wordId] = n;
  }
  if (debugMode) trace([&] { return "Built word ID index with " + std::to_string(wordIdIndex.size()) + " entries"; });
  rootIndex = 0;
  return true;
}

bool VectorBasedPredictor::loadNgrams(ModelByteReader& file, uint32_t offset) {
  uint32_t bigramCount = 0;
  uint32_t trigramCount = 0;
  if (!file.seek(offset) || !file.readU32(bigramCount) || !file.readU32(trigramCount)) {
    return ReportDamage("the n-gram section is missing");
  }
  // Computed in 64 bits, since large counts overflow 32: 600,000,000 bigrams alone need
  // 4,800,000,000 bytes.
  const uint64_t needed = uint64_t{bigramCount} * fmt::kBigramRowSize + uint64_t{trigramCount} * fmt::kTrigramRowSize;
  if (needed > file.remaining()) {
    return ReportDamage("the n-gram counts (" + std::to_string(bigramCount) + " bigrams, " +
                        std::to_string(trigramCount) + " trigrams) do not fit in the file");
  }
  if (bigrams.capacity() < bigramCount) bigrams.reserve(bigramCount);
  trigrams.reserve(trigramCount);
  // Rows are decoded from blocks of the file; the sizes were checked above.
  std::vector<uint8_t> block;
  // Reads up to 4096 rows at a time, so 10,000 rows arrive as 4096, 4096 and 1808. The scratch
  // block therefore stays at 45,056 bytes or less, even for trigram rows, however large the table
  // is.
  const auto readRows = [&](uint32_t count, size_t rowSize, auto&& decode) {
    constexpr uint32_t kRowsPerBlock = 4096;
    for (uint32_t done = 0; done < count;) {
      const uint32_t rows = std::min(kRowsPerBlock, count - done);
      block.resize(size_t{rows} * rowSize);
      if (!file.read(block.data(), block.size())) return false;
      for (uint32_t r = 0; r < rows; ++r) decode(block.data() + size_t{r} * rowSize);
      done += rows;
    }
    return true;
  };
  // The order matters: trigram rows follow the bigram rows directly and have no offset of their
  // own, so they are found only by reading all bigrams first.
  const bool complete = readRows(bigramCount, fmt::kBigramRowSize,
                                 [&](const uint8_t* row) {
                                   bigrams.push_back({U24At(row), U24At(row + 3), U16At(row + 6)});
                                 }) &&
                        readRows(trigramCount, fmt::kTrigramRowSize, [&](const uint8_t* row) {
                          trigrams.push_back({U24At(row), U24At(row + 3), U24At(row + 6), U16At(row + 9)});
                        });
  if (!complete) {
    bigrams.clear();
    trigrams.clear();
    return ReportDamage("the n-gram rows are cut short");
  }
  // Look-ups find the rows of a context word by binary search on these keys.
  const auto bigramLess = [](const BigramEntry& a, const BigramEntry& b) {
    return a.word1Id.value() < b.word1Id.value();
  };
  const auto trigramLess = [](const TrigramEntry& a, const TrigramEntry& b) {
    const uint32_t a1 = a.word1Id, b1 = b.word1Id;
    return a1 != b1 ? a1 < b1 : a.word2Id.value() < b.word2Id.value();
  };
  // A table already in order costs one pass of comparisons and no scratch copy.
  if (!std::is_sorted(bigrams.begin(), bigrams.end(), bigramLess)) {
    StableSortBy24(bigrams, [](const BigramEntry& row) { return row.word1Id.value(); });
  }
  if (!std::is_sorted(trigrams.begin(), trigrams.end(), trigramLess)) {
    // The lesser key is sorted first, then the stable sort on word1Id keeps that order within
    // equal first words. Rows (2,1), (1,9), (1,3) become (2,1), (1,3), (1,9) and then (1,3),
    // (1,9), (2,1).
    StableSortBy24(trigrams, [](const TrigramEntry& row) { return row.word2Id.value(); });
    StableSortBy24(trigrams, [](const TrigramEntry& row) { return row.word1Id.value(); });
  }
  if (debugMode) {
    trace([&] {
      return "Ngram tables loaded: " + std::to_string(bigramCount) + " bigrams, " + std::to_string(trigramCount) +
             " trigrams";
    });
  }
  return true;
}

// Failures here go to the trace rather than through ReportDamage. The old rows are dropped only
// once the new count is accepted, and rows read before a failing one stay in the table, so the
// return value has to be checked.
bool VectorBasedPredictor::loadShortcuts(ModelByteReader& file, uint32_t offset) {
  uint32_t count = 0;
  if (!file.seek(offset) || !file.readU32(count)) {
    trace("Failed to read shortcut count");
    return false;
  }
  // The cap comes before the reservation and limits the section to 80,000 bytes of rows.
  if (count > fmt::kMaxShortcuts) {
    trace([&] { return "Invalid shortcut count: " + std::to_string(count); });
    return false;
  }
  shortcuts.clear();
  shortcuts.reserve(count);
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t shortcutId = 0;
    uint32_t expansionId = 0;
    uint16_t priority = 0;
    if (!file.readU24(shortcutId) || !file.readU24(expansionId) || !file.readU16(priority)) {
      trace([&] { return "Failed to read shortcut entry " + std::to_string(i); });
      return false;
    }
    shortcuts.push_back({shortcutId, expansionId, priority});
  }
  trace([&] { return "Shortcut table loaded: " + std::to_string(shortcuts.size()) + " shortcuts"; });
  return true;
}

}  // namespace velmor::engine
