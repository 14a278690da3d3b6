/*
 * Builds the model files that engine tests load, in two ways. The example word list goes through
 * the model writer, optionally with a chosen breakage. RawModel instead lays out the bytes itself
 * from a list of nodes, and its character and string tables can be replaced by ones that do not
 * match those nodes. Either result is a byte string, which is saved under a fresh name in a
 * temporary directory and handed on as a path.
 */
#include "ime/engine/tests/model_fixtures.h"

#include <algorithm>
#include <stdexcept>

#include "testing/test_support.h"

namespace velmor::enginetest {

namespace mw = modelwriter;

namespace {

// The position in this list is the word's index in pairs, triples and shortcuts, which look it up
// through ExampleIndex.
const std::vector<std::pair<std::u16string, uint32_t>>& ExampleWords() {
  static const std::vector<std::pair<std::u16string, uint32_t>> words = {
      {u"கல", 100}, {u"கலை", 100},  {u"கலம்", 80},     {u"கள்", 60},    {u"கால்", 50},    {u"காலை", 300},
      {u"கண்", 90},  {u"தமிழ்", 500}, {u"தமிழன்", 200},  {u"தம்பி", 150}, {u"வணக்கம்", 400}, {u"நன்றி", 350},
      {u"பால்", 70}, {u"அகம்", 40},   {u"கடலலைகள்", 20}, {u"வண", 1},     {u"நக", 1},
  };
  return words;
}

// Appends integers with the low byte first and drops higher bits silently: u24(0x012345) writes 45
// 23 01.
class Out {
 public:
  void u8(uint32_t v) { m_s.push_back(static_cast<char>(v & 0xFF)); }
  void u16(uint32_t v) { u8(v), u8(v >> 8); }
  void u24(uint32_t v) { u16(v), u8(v >> 16); }
  void u32(uint32_t v) { u16(v), u16(v >> 16); }
  // Overwrites four bytes already written, so at + 4 must not exceed the size. It fills in header
  // offsets once a section's start is known.
  void put32(size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) m_s[at + i] = static_cast<char>(v >> (8 * i));
  }
  size_t size() const { return m_s.size(); }
  std::string m_s;
};

}  // namespace

mw::ModelInput ExampleInput() {
  mw::ModelInput input;
  for (const auto& [word, frequency] : ExampleWords()) input.words.push_back({word, frequency});
  const auto i = ExampleIndex;
  input.pairs = {
      {i(u"வணக்கம்"), i(u"நன்றி"), 40},
      {i(u"வணக்கம்"), i(u"தமிழ்"), 10},
      {i(u"காலை"), i(u"வணக்கம்"), 30},
      {i(u"தமிழ்"), i(u"தம்பி"), 5},
  };
  input.triples = {
      {i(u"காலை"), i(u"வணக்கம்"), i(u"தமிழ்"), 3},
      {i(u"காலை"), i(u"வணக்கம்"), i(u"நன்றி"), 7},
  };
  input.shortcuts = {{i(u"வண"), i(u"வணக்கம்"), 5}, {i(u"நக"), i(u"நன்றி"), 9}};
  return input;
}

uint32_t ExampleIndex(const std::u16string& word) {
  const auto& words = ExampleWords();
  for (size_t k = 0; k < words.size(); ++k) {
    if (words[k].first == word) return static_cast<uint32_t>(k);
  }
  // A misspelt word in the fixture fails loudly here instead of pointing at some other word.
  throw std::logic_error("not an example word");
}

std::string WriteBytesFile(const std::string& bytes) {
  static int serial = 0;
  const auto path = velmor::testing::MakeTempDir("model") / ("model" + std::to_string(++serial) + ".data");
  velmor::testing::WriteFile(path, bytes);
  return path.string();
}

std::string WriteModelFile(const mw::ModelInput& input, mw::Breakage breakage) {
  return WriteBytesFile(mw::WriteModel(input, {breakage}));
}

std::string RawModel::bytes() const {
  std::vector<char16_t> table;
  std::vector<std::vector<uint8_t>> strs;
  if (chars) {
    table = *chars;
  } else {
    // Node 0 is the root and has no label string, so labels start at node 1. Letters enter the
    // table in order of first appearance.
    for (size_t n = 1; n < nodes.size(); ++n) {
      for (char16_t c : nodes[n].label) {
        if (std::find(table.begin(), table.end(), c) == table.end()) table.push_back(c);
      }
    }
  }
  if (strings) {
    strs = *strings;
  } else {
    for (size_t n = 1; n < nodes.size(); ++n) {
      // If a replaced table lacks a letter, find returns the end and the stored index equals the
      // table size, one past the last entry.
      std::vector<uint8_t> s;
      for (char16_t c : nodes[n].label)
        s.push_back(static_cast<uint8_t>(std::find(table.begin(), table.end(), c) - table.begin()));
      // Equal labels are not shared: node n uses string n - 1, which the record writer below
      // relies on.
      strs.push_back(s);
    }
  }
  // Record offsets, and each node's parent from the children lists.
  Out out;
  out.m_s.assign(40, '\0');
  std::copy_n("ZKWR", 4, out.m_s.begin());
  out.m_s[4] = 2;
  out.put32(8, static_cast<uint32_t>(nodes.size()));
  out.put32(12, static_cast<uint32_t>(out.size()));
  out.u8(static_cast<uint32_t>(table.size()));
  for (char16_t c : table) out.u16(c);
  out.put32(16, static_cast<uint32_t>(out.size()));
  out.u32(static_cast<uint32_t>(strs.size()));
  for (const auto& s : strs) {
    out.u16(static_cast<uint32_t>(s.size()));
    for (uint8_t b : s) out.u8(b);
  }
  const size_t nodesOffset = out.size();
  out.put32(20, static_cast<uint32_t>(nodesOffset));
  // Records point at parents and children, so all offsets are worked out before the first record
  // is written.
  std::vector<size_t> offset(nodes.size());
  std::vector<size_t> parent(nodes.size(), 0);
  size_t running = nodesOffset;
  for (size_t n = 0; n < nodes.size(); ++n) {
    offset[n] = running;
    // The fixed part of a record takes 20 bytes and each child 3 more: after a root with two
    // children, node 1 starts 26 bytes on. A change to the fields written below must change this
    // 20 too.
    running += 20 + 3 * nodes[n].children.size();
    for (uint32_t c : nodes[n].children) parent[c] = n;
  }
  for (size_t n = 0; n < nodes.size(); ++n) {
    const RawNode& node = nodes[n];
    out.u24(n == 0 ? node.rootLabelField : static_cast<uint32_t>(n - 1));
    out.u8(0);
    out.u16(node.frequency);
    out.u8(static_cast<uint32_t>(node.children.size()));
    out.u24(0);
    out.u8(node.flags);
    out.u24(0);
    out.u24(node.wordId);
    // The parent is stored as an offset from the start of the file, the children as distances from
    // this node's own start.
    out.u24(n == 0 ? 0 : static_cast<uint32_t>(offset[parent[n]]));
    for (uint32_t c : node.children) out.u24(static_cast<uint32_t>(offset[c] - offset[n]));
  }
  out.put32(24, static_cast<uint32_t>(out.size()));
  // Both counts come before the rows; a pair then takes 8 bytes and a triple 11.
  out.u32(static_cast<uint32_t>(bigrams.size()));
  out.u32(static_cast<uint32_t>(trigrams.size()));
  for (const auto& b : bigrams) out.u24(b[0]), out.u24(b[1]), out.u16(b[2]);
  for (const auto& t : trigrams) out.u24(t[0]), out.u24(t[1]), out.u24(t[2]), out.u16(t[3]);
  out.put32(28, static_cast<uint32_t>(out.size()));
  out.u32(static_cast<uint32_t>(shortcuts.size()));
  for (const auto& s : shortcuts) out.u24(s[0]), out.u24(s[1]), out.u16(s[2]);
  return out.m_s;
}

}  // namespace velmor::enginetest
