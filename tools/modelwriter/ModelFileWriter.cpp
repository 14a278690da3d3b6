/*
 * Turns a ModelInput into the bytes of a model file and can then damage them in one chosen way.
 * WriteModel validates the input, builds a radix trie of the words, collects the labels and
 * characters, and computes the section offsets before it emits anything. The emitting code must
 * therefore append exactly the sizes that the layout assumed. Damage comes last, as patches or
 * cuts at those same offsets. Putting the bytes on disk is a separate step, done by
 * WriteFileAtomically.
 */
#include "tools/modelwriter/ModelFileWriter.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <unordered_map>

#include "ime/engine/ModelFormat.h"
#include "tools/modelwriter/RadixTrie.h"

namespace velmor::modelwriter {

namespace fmt = engine::model_format;

namespace {

// A new Breakage value needs a row here and a larger array size. Without a row, BreakageName
// answers "none" for it and BreakageFromName cannot find it.
constexpr std::array<std::pair<Breakage, std::string_view>, 19> kBreakageNames = {{
    {Breakage::None, "none"},
    {Breakage::ReversedMagic, "reversed-magic"},
    {Breakage::Version3, "version-3"},
    {Breakage::ShortHeader, "short-header"},
    {Breakage::BadCharIndex, "bad-char-index"},
    {Breakage::HugeStringCount, "huge-string-count"},
    {Breakage::HugeNodeCount, "huge-node-count"},
    {Breakage::LabelOutsideStrings, "label-outside-strings"},
    {Breakage::ChildIntoRecord, "child-into-record"},
    {Breakage::ChildOutsideNodes, "child-outside-nodes"},
    {Breakage::ChildLoop, "child-loop"},
    {Breakage::ParentIntoRecord, "parent-into-record"},
    {Breakage::DuplicateWordId, "duplicate-word-id"},
    {Breakage::TruncatedNodes, "truncated-nodes"},
    {Breakage::HugeNgramCounts, "huge-ngram-counts"},
    {Breakage::MissingShortcutCount, "missing-shortcut-count"},
    {Breakage::ShortcutCountOverLimit, "shortcut-count-over-limit"},
    {Breakage::TruncatedShortcuts, "truncated-shortcuts"},
    {Breakage::ExceedShortcutLimit, "exceed-shortcut-limit"},
}};

uint16_t Saturate16(uint32_t value) { return static_cast<uint16_t>(std::min<uint32_t>(value, 0xFFFF)); }

// An append buffer that writes numbers low byte first whatever the host's byte order:
// u24(0x012345) appends 45 23 01. u24 drops the bits above 24, so callers must check the range
// beforehand.
class Bytes {
 public:
  void u8(uint8_t v) { m_out.push_back(static_cast<char>(v)); }
  void u16(uint16_t v) {
    u8(static_cast<uint8_t>(v));
    u8(static_cast<uint8_t>(v >> 8));
  }
  void u24(uint32_t v) {
    u16(static_cast<uint16_t>(v));
    u8(static_cast<uint8_t>(v >> 16));
  }
  void u32(uint32_t v) {
    u16(static_cast<uint16_t>(v));
    u16(static_cast<uint16_t>(v >> 16));
  }
  void zeros(size_t n) { m_out.append(n, '\0'); }
  size_t size() const { return m_out.size(); }
  std::string& str() { return m_out; }

  // Overwrites bytes already written.
  void put24(size_t at, uint32_t v) {
    for (int i = 0; i < 3; ++i) m_out[at + i] = static_cast<char>(v >> (8 * i));
  }
  void put32(size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) m_out[at + i] = static_cast<char>(v >> (8 * i));
  }

 private:
  std::string m_out;
};

// Runs before anything is built, so that WriteModel can index words and flags by the given
// positions without further checks.
void Validate(const ModelInput& input, const WriteOptions& options) {
  // Ids are positions plus one, so the word count is also the highest id. Id 0 stays free to mean
  // that a node ends no word.
  if (input.words.size() > fmt::kMaxWordId) throw ModelWriteError("too many words for 24-bit word ids");
  std::vector<const std::u16string*> sorted;
  sorted.reserve(input.words.size());
  for (const WordEntry& word : input.words) {
    if (word.text.empty()) throw ModelWriteError("a word is empty");
    if (word.text.size() > fmt::kMaxStringLength) throw ModelWriteError("a word is longer than 65,535 units");
    sorted.push_back(&word.text);
  }
  // Sorting pointers brings equal texts side by side without copying them. Duplicates must go
  // because a trie node has room for one word only.
  std::sort(sorted.begin(), sorted.end(), [](auto* a, auto* b) { return *a < *b; });
  for (size_t i = 1; i < sorted.size(); ++i) {
    if (*sorted[i] == *sorted[i - 1]) throw ModelWriteError("a word is listed twice");
  }
  const size_t n = input.words.size();
  for (const PairEntry& p : input.pairs) {
    if (p.first >= n || p.second >= n) throw ModelWriteError("a pair names a word that is not in the list");
  }
  for (const TripleEntry& t : input.triples) {
    if (t.first >= n || t.second >= n || t.third >= n) {
      throw ModelWriteError("a triple names a word that is not in the list");
    }
  }
  if (input.shortcuts.size() > fmt::kMaxShortcuts && options.breakage != Breakage::ExceedShortcutLimit) {
    throw ModelWriteError("more than 10,000 shortcuts");
  }
  std::vector<bool> isShortcut(n, false);
  for (const ShortcutInput& s : input.shortcuts) {
    if (s.shortcut >= n || s.expansion >= n) throw ModelWriteError("a shortcut names a word that is not in the list");
    if (isShortcut[s.shortcut]) throw ModelWriteError("a shortcut word is listed twice");
    isShortcut[s.shortcut] = true;
  }
}

// Throws rather than let an undamaged file pass for a damaged one, for instance when
// DuplicateWordId is asked of a model with a single word.
[[noreturn]] void CannotBreak(Breakage breakage) {
  throw ModelWriteError("this model has nothing to damage for " + std::string(BreakageName(breakage)));
}

}  // namespace

std::string_view BreakageName(Breakage breakage) {
  for (const auto& [value, name] : kBreakageNames) {
    if (value == breakage) return name;
  }
  return "none";
}

// An unknown name gives nullopt, which a caller can tell apart from "none", a valid name for
// Breakage::None.
std::optional<Breakage> BreakageFromName(std::string_view name) {
  for (const auto& [value, text] : kBreakageNames) {
    if (text == name) return value;
  }
  return std::nullopt;
}

std::string WriteModel(const ModelInput& input, const WriteOptions& options) {
  Validate(input, options);
  const Breakage breakage = options.breakage;

  std::vector<std::u16string> texts;
  texts.reserve(input.words.size());
  for (const WordEntry& word : input.words) texts.push_back(word.text);
  const std::vector<TrieNode> trie = BuildRadixTrie(texts);
  // Node records are laid out in this order. A parent comes before its children, so the child
  // distances written later are positive.
  const std::vector<uint32_t> preorder = PreorderOf(trie);
  std::vector<uint32_t> position(trie.size());
  for (uint32_t i = 0; i < preorder.size(); ++i) position[preorder[i]] = i;

  // Edge labels, each distinct label once, in the order the records use them.
  std::unordered_map<std::u16string, uint32_t> stringIndex;
  std::vector<const std::u16string*> strings;
  std::vector<uint32_t> labelOf(trie.size(), 0);
  std::vector<bool> unitUsed(0x10000, false);
  for (uint32_t node : preorder) {
    // The root has no label and adds no string; its record keeps label index 0.
    if (node == 0) continue;
    const std::u16string& label = trie[node].label;
    auto [it, added] = stringIndex.emplace(label, static_cast<uint32_t>(strings.size()));
    if (added) {
      // The pointer to the key stays valid while the map grows, because rehashing an unordered_map
      // does not move its elements.
      strings.push_back(&it->first);
      for (char16_t unit : label) unitUsed[unit] = true;
    }
    labelOf[node] = it->second;
  }
  std::vector<char16_t> chars;
  std::vector<uint8_t> charIndex(0x10000, 0);
  for (uint32_t unit = 0; unit < 0x10000; ++unit) {
    if (!unitUsed[unit]) continue;
    // Checked before the index is narrowed to a byte: 255 characters take the indexes 0 to 254,
    // and their count still fits the table's one-byte count field.
    if (chars.size() == fmt::kMaxCharacters) throw ModelWriteError("the words use more than 255 distinct UTF-16 units");
    charIndex[unit] = static_cast<uint8_t>(chars.size());
    chars.push_back(static_cast<char16_t>(unit));
  }

  // Only the first word of a pair or triple is marked. A triple sets both n-gram bits, even when
  // no pair starts with that word.
  std::vector<uint8_t> flags(input.words.size(), fmt::kFlagWordEnd);
  for (const PairEntry& p : input.pairs) flags[p.first] |= fmt::kFlagHasBigrams;
  for (const TripleEntry& t : input.triples) flags[t.first] |= fmt::kFlagHasBigrams | fmt::kFlagHasTrigrams;
  for (const ShortcutInput& s : input.shortcuts) flags[s.shortcut] |= fmt::kFlagIsShortcut;

  // Layout: header, character table, string table, nodes, n-grams, shortcuts.
  const uint64_t charTableOffset = fmt::kHeaderSize;
  // One count byte, then two bytes for each character.
  const uint64_t stringTableOffset = charTableOffset + 1 + 2 * chars.size();
  uint64_t stringBytes = 4;
  // A string takes a two-byte length and one byte per unit, since units are stored as character
  // indexes. The strings "ab" and "c" need 4 + 4 + 3 = 11 bytes with the leading count.
  for (const auto* s : strings) stringBytes += 2 + s->size();
  const uint64_t nodesOffset = stringTableOffset + stringBytes;
  // Indexed by trie node, not by preorder position.
  std::vector<uint64_t> recordOffset(trie.size());
  uint64_t running = nodesOffset;
  for (uint32_t node : preorder) {
    recordOffset[node] = running;
    // Must match the record emitted below: 3 + 1 + 2 + 1 + 3 + 1 + 3 + 3 + 3 = 20 fixed bytes,
    // then 3 for each child.
    running += fmt::kNodeFixedSize + fmt::kChildOffsetSize * trie[node].children.size();
  }
  const uint64_t ngramsOffset = running;
  // The 8 bytes are the two 32-bit counts ahead of the rows.
  const uint64_t shortcutsOffset =
      ngramsOffset + 8 + fmt::kBigramRowSize * input.pairs.size() + fmt::kTrigramRowSize * input.triples.size();
  // The sums are 64-bit, so a model that is too large is caught here instead of wrapping when the
  // offsets are narrowed for the header.
  if (shortcutsOffset + 4 + fmt::kShortcutRowSize * input.shortcuts.size() > 0xFFFFFFFFull) {
    throw ModelWriteError("the model does not fit in 32-bit offsets");
  }
  for (uint32_t node : preorder) {
    // A leaf's own offset is not stored as a parent offset, so only its distance from its parent
    // has to fit in 24 bits. That distance is checked in the parent's turn.
    if (trie[node].children.empty()) continue;
    if (recordOffset[node] > fmt::kMaxOffset24) throw ModelWriteError("the trie does not fit in 24-bit offsets");
    if (trie[node].children.size() > fmt::kMaxChildren) throw ModelWriteError("a node has more than 255 children");
    for (uint32_t child : trie[node].children) {
      if (recordOffset[child] - recordOffset[node] > fmt::kMaxOffset24) {
        throw ModelWriteError("the trie does not fit in 24-bit offsets");
      }
    }
  }

  Bytes out;
  // Header.
  for (char c : fmt::kMagic) out.u8(static_cast<uint8_t>(c));
  out.u16(fmt::kVersion);
  out.u16(0);
  out.u32(static_cast<uint32_t>(trie.size()));
  out.u32(static_cast<uint32_t>(charTableOffset));
  out.u32(static_cast<uint32_t>(stringTableOffset));
  out.u32(static_cast<uint32_t>(nodesOffset));
  out.u32(static_cast<uint32_t>(ngramsOffset));
  out.u32(static_cast<uint32_t>(shortcutsOffset));
  out.zeros(8);
  // Character table.
  out.u8(static_cast<uint8_t>(chars.size()));
  for (char16_t unit : chars) out.u16(unit);
  // String table.
  out.u32(static_cast<uint32_t>(strings.size()));
  for (const auto* s : strings) {
    out.u16(static_cast<uint16_t>(s->size()));
    for (char16_t unit : *s) out.u8(charIndex[unit]);
  }
  // Nodes.
  for (uint32_t node : preorder) {
    const TrieNode& t = trie[node];
    // A node that ends no word gets zero for its frequency, flags and word id.
    const bool word = t.word != kNoWord;
    out.u24(labelOf[node]);
    out.u8(0);
    out.u16(word ? Saturate16(input.words[t.word].frequency) : 0);
    out.u8(static_cast<uint8_t>(t.children.size()));
    out.zeros(3);
    out.u8(word ? flags[t.word] : 0);
    out.zeros(3);
    out.u24(word ? t.word + 1 : 0);
    // Parent offsets count from the start of the file, child offsets from the node's own record.
    // With a parent at 100 and its child at 130, the child stores 100 and the parent stores 30.
    out.u24(node == 0 ? 0 : static_cast<uint32_t>(recordOffset[t.parent]));
    for (uint32_t child : t.children) out.u24(static_cast<uint32_t>(recordOffset[child] - recordOffset[node]));
  }
  // N-grams.
  out.u32(static_cast<uint32_t>(input.pairs.size()));
  out.u32(static_cast<uint32_t>(input.triples.size()));
  for (const PairEntry& p : input.pairs) {
    out.u24(p.first + 1);
    out.u24(p.second + 1);
    out.u16(Saturate16(p.frequency));
  }
  for (const TripleEntry& t : input.triples) {
    out.u24(t.first + 1);
    out.u24(t.second + 1);
    out.u24(t.third + 1);
    out.u16(Saturate16(t.frequency));
  }
  // Shortcuts, in ascending order of the shortcut word's id.
  std::vector<ShortcutInput> shortcuts = input.shortcuts;
  std::sort(shortcuts.begin(), shortcuts.end(), [](auto& a, auto& b) { return a.shortcut < b.shortcut; });
  out.u32(static_cast<uint32_t>(shortcuts.size()));
  for (const ShortcutInput& s : shortcuts) {
    out.u24(s.shortcut + 1);
    out.u24(s.expansion + 1);
    out.u16(s.priority);
  }

  // Damage, when asked for.
  std::string& bytes = out.str();
  // Gives the trie index for a preorder position. Position 1 is the first node after the root,
  // which a model without words lacks.
  const auto nodeAt = [&](size_t preorderPosition) -> uint32_t {
    if (preorderPosition >= preorder.size()) CannotBreak(breakage);
    return preorder[preorderPosition];
  };
  switch (breakage) {
    case Breakage::None:
    // This case acts earlier, by lifting the limit in Validate; the bytes need no patch.
    case Breakage::ExceedShortcutLimit:
      break;
    case Breakage::ReversedMagic:
      std::reverse(bytes.begin(), bytes.begin() + 4);
      break;
    case Breakage::Version3:
      bytes[fmt::kVersionOffset] = 3;
      break;
    case Breakage::ShortHeader:
      // The cut falls right after the string table offset: 4 + 2 + 2 + 4 + 4 + 4 = 20.
      bytes.resize(20);
      break;
    case Breakage::BadCharIndex: {
      // Starts past the string count; `at + 2` below skips the string's length to reach its first
      // character index. The value put there is one past the last valid index.
      size_t at = stringTableOffset + 4;
      for (const auto* s : strings) {
        if (!s->empty()) {
          bytes[at + 2] = static_cast<char>(chars.size());
          break;
        }
        at += 2;
      }
      if (strings.empty()) CannotBreak(breakage);
      break;
    }
    case Breakage::HugeStringCount:
      out.put32(stringTableOffset, 0xFFFFFFFF);
      break;
    case Breakage::HugeNodeCount:
      out.put32(fmt::kNodeCountOffset, 0xFFFFFFFF);
      break;
    case Breakage::LabelOutsideStrings:
      out.put24(recordOffset[nodeAt(1)] + fmt::kNodeLabelOffset, static_cast<uint32_t>(strings.size()));
      break;
    case Breakage::ChildIntoRecord:
    case Breakage::ChildOutsideNodes: {
      if (trie[0].children.empty()) CannotBreak(breakage);
      // The child offsets follow the fixed part of the record, so this is the root's first one.
      const size_t at = recordOffset[0] + fmt::kNodeFixedSize;
      // One byte past the start of the first child's record, or the first byte after the node
      // section, both relative to the root.
      const uint64_t relative = breakage == Breakage::ChildIntoRecord
                                    ? recordOffset[trie[0].children[0]] - recordOffset[0] + 1
                                    : ngramsOffset - recordOffset[0];
      out.put24(at, static_cast<uint32_t>(relative));
      break;
    }
    case Breakage::ChildLoop: {
      // Looks for the first node below the root that has a child; a distance of 0 then points it
      // at itself. The words "a" and "ab" provide one, while "ab" and "cd" give only leaves, so
      // nodeAt() throws.
      size_t p = 1;
      while (p < preorder.size() && trie[preorder[p]].children.empty()) ++p;
      out.put24(recordOffset[nodeAt(p)] + fmt::kNodeFixedSize, 0);
      break;
    }
    case Breakage::ParentIntoRecord: {
      const uint32_t node = nodeAt(1);
      out.put24(recordOffset[node] + fmt::kNodeParentOffset,
                static_cast<uint32_t>(recordOffset[trie[node].parent] + 1));
      break;
    }
    case Breakage::DuplicateWordId: {
      std::vector<uint32_t> wordNodes;
      for (uint32_t node : preorder) {
        if (trie[node].word != kNoWord) wordNodes.push_back(node);
      }
      if (wordNodes.size() < 2) CannotBreak(breakage);
      // `word` is a position, so one is added to get the id, as in the sound record.
      out.put24(recordOffset[wordNodes.back()] + fmt::kNodeWordIdOffset, trie[wordNodes.front()].word + 1);
      break;
    }
    case Breakage::TruncatedNodes:
      bytes.resize((nodesOffset + ngramsOffset) / 2);
      break;
    case Breakage::HugeNgramCounts:
      out.put32(ngramsOffset, 0x7FFFFFFF);
      break;
    case Breakage::MissingShortcutCount:
      // Removes the count itself along with the rows.
      bytes.resize(shortcutsOffset);
      break;
    case Breakage::ShortcutCountOverLimit:
      out.put32(shortcutsOffset, fmt::kMaxShortcuts + 1);
      break;
    case Breakage::TruncatedShortcuts:
      if (shortcuts.empty()) CannotBreak(breakage);
      // A row is 3 + 3 + 2 = 8 bytes, so 5 bytes of the last one remain.
      bytes.resize(bytes.size() - 3);
      break;
  }
  // `bytes` is a reference into `out`, so a plain return would copy the whole file.
  return std::move(bytes);
}

// The temporary file sits beside the target, so the rename stays within one directory.
void WriteFileAtomically(const std::string& path, const std::string& bytes) {
  const std::string temporary = path + ".tmp";
  {
    std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Flushing brings out errors from buffered data before the stream's state is tested. The end
    // of the block closes the file ahead of the rename.
    file.flush();
    if (!file) throw ModelWriteError("cannot write " + temporary);
  }
  std::error_code error;
  std::filesystem::rename(temporary, path, error);
  if (error) {
    // The overload that takes an error code does not throw, so a failed removal cannot replace the
    // ModelWriteError below.
    std::filesystem::remove(temporary, error);
    throw ModelWriteError("cannot write " + path);
  }
}

}  // namespace velmor::modelwriter
