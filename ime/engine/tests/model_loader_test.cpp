// Loading "ZKWR" model files: header checks and messages, the table checks,
// the in-memory form, and damaged files that must fail instead of crashing.
#include <gtest/gtest.h>

#include "ime/engine/ModelFormat.h"
#include "ime/engine/VectorBasedPredictor.h"
#include "ime/engine/tests/model_fixtures.h"
#include "testing/captured_log.h"
#include "testing/test_support.h"

namespace velmor::enginetest {
namespace {

using engine::VectorBasedPredictor;
using modelwriter::Breakage;

// Result of one load together with what it printed. In out are the captured notes, where the tests
// look for the debug trace; in err are the captured problems, where they look for messages on
// standard error.
struct LoadOutcome {
  bool loaded;
  std::string out;
  std::string err;
};

// The capture begins just before initialize, so both texts belong to this one load even when the
// predictor has loaded something before. The predictor stays with the caller, who can look at its
// tables afterwards or load again into the same object.
LoadOutcome Load(VectorBasedPredictor& predictor, const std::string& path) {
  velmor::testing::CapturedLog out(true);
  const bool loaded = predictor.initialize(path);
  return {loaded, out.Notes(), out.Problems()};
}

// For tests that need only the result and the messages: the predictor is gone when this returns.
LoadOutcome Load(const std::string& path, bool debug = false) {
  VectorBasedPredictor predictor(debug);
  return Load(predictor, path);
}

TEST(ModelLoader, LoadsTheExampleModel) {
  VectorBasedPredictor predictor(false);
  const auto outcome = Load(predictor, WriteModelFile(ExampleInput()));
  EXPECT_TRUE(outcome.loaded);
  EXPECT_EQ(outcome.out, "");  // no trace while the debug flag is off
  EXPECT_EQ(outcome.err, "");
  // One index entry per word, which holds only because the ids of the example's words are all
  // different.
  EXPECT_EQ(predictor.getWordIdIndex().size(), ExampleInput().words.size());
  EXPECT_EQ(predictor.getBigrams().size(), 4u);
  EXPECT_EQ(predictor.getTrigrams().size(), 2u);
  EXPECT_EQ(predictor.getShortcuts().size(), 2u);
  const auto& nodes = predictor.getNodes();
  ASSERT_FALSE(nodes.empty());
  // The root stands for the empty text, so it has the marker value instead of an index into the
  // string table.
  EXPECT_EQ(nodes[0].labelIndex, engine::kNoLabel);
  // Parents come before their nodes and children after them. A walk up therefore ends at the root
  // and a walk down cannot go round in a circle. The loop starts at 1 because the root has no
  // parent to compare.
  for (uint32_t n = 1; n < nodes.size(); ++n) {
    EXPECT_LT(nodes[n].parent, n);
    for (auto c = predictor.childrenBegin(nodes[n]); c != predictor.childrenEnd(nodes[n]); ++c) {
      EXPECT_GT(*c, n);
    }
  }
}

// Load runs here with the debug flag off, so the messages must arrive on the error side and the
// trace must stay empty. The comparison is exact, final line break included.
TEST(ModelLoader, HeaderFailuresGoToStandardErrorWhateverTheDebugFlag) {
  struct Case {
    Breakage breakage;
    std::string message;
  };
  const std::vector<Case> cases = {
      {Breakage::Version3, "Unsupported version: 3\n"},
      {Breakage::ShortHeader, "Failed to read header\n"},
      {Breakage::ReversedMagic, "Invalid magic number\n"},
  };
  for (const Case& c : cases) {
    const auto outcome = Load(WriteModelFile(ExampleInput(), c.breakage));
    EXPECT_FALSE(outcome.loaded) << c.message;
    EXPECT_EQ(outcome.err, c.message);
    EXPECT_EQ(outcome.out, "");
  }
  // The folder is newly made, so no file of this name can be in it.
  const std::string missing = velmor::testing::MakeTempDir() / "absent.data";
  const auto outcome = Load(missing);
  EXPECT_FALSE(outcome.loaded);
  EXPECT_EQ(outcome.err, "Failed to open file: " + missing + "\n");
  EXPECT_FALSE(Load(velmor::testing::MakeTempDir().string()).loaded);  // a folder is not a model
}

// The trace is searched line by line with find, so other lines may stand between the expected
// ones. The 17 index entries are the 15 everyday words of the example plus its 2 shortcut words.
TEST(ModelLoader, TracesTheLoadOnlyInDebugMode) {
  const auto outcome = Load(WriteModelFile(ExampleInput()), true);
  ASSERT_TRUE(outcome.loaded);
  for (const std::string line : {
           "Header loaded successfully\n",
           "First 5 chars in table:\n",
           "0: அ\n",
           "Built word ID index with 17 entries\n",
           "Ngram tables loaded: 4 bigrams, 2 trigrams\n",
           "Shortcut table loaded: 2 shortcuts\n",
           "Root node initialized with index: 0\n",
           "\nVerifying root node paths:\n",
           "Root child: வ",
       }) {
    EXPECT_NE(outcome.out.find(line), std::string::npos) << line;
  }
  EXPECT_NE(outcome.out.find("String 0: "), std::string::npos);
  // Loading an intact model must not report anything as invalid, not even in a trace that is
  // otherwise ignored.
  EXPECT_EQ(outcome.out.find("Invalid"), std::string::npos);
}

TEST(ModelLoader, CharacterIndicesAreCheckedAgainstTheTable) {
  RawModel model;
  // With an empty character table no index can be valid, so a string passes only if it has no
  // bytes at all.
  model.chars = std::vector<char16_t>{};
  model.strings = std::vector<std::vector<uint8_t>>{{}};  // one empty string: nothing to check
  EXPECT_TRUE(Load(WriteBytesFile(model.bytes())).loaded);

  // The character table is still empty, so index 7 lies outside it. The message is part of the
  // trace, which is why this load runs in debug mode.
  model.strings = std::vector<std::vector<uint8_t>>{{7}};
  const auto outcome = Load(WriteBytesFile(model.bytes()), true);
  EXPECT_FALSE(outcome.loaded);
  EXPECT_NE(outcome.out.find("Invalid char index at string 0\n"), std::string::npos);

  // A label byte equal to the character count, as the writer damages it.
  EXPECT_FALSE(Load(WriteModelFile(ExampleInput(), Breakage::BadCharIndex)).loaded);
}

// Builds a root with the single word அ (id 1), one pair row and the given number of shortcut rows.
// The rows have shortcut ids 1 to count and all expand to word 1, so no two rows share a shortcut
// id. Only id 1 belongs to a word; the loader accepts the other rows all the same.
RawModel ModelWithShortcuts(uint32_t count) {
  RawModel model;
  model.nodes[0].children = {1};
  model.nodes.push_back({u"அ", 5, engine::model_format::kFlagWordEnd, 1, {}, 0});
  model.bigrams = {{1, 1, 3}};
  for (uint32_t i = 0; i < count; ++i) model.shortcuts.push_back({i + 1, 1, 0});
  return model;
}

// Tries both sides of the limit: 10000 rows load and are all kept, 10001 are refused. The
// predictor is in debug mode because the refusal is reported in the trace.
TEST(ModelLoader, ShortcutCountIsLimitedTo10000) {
  VectorBasedPredictor predictor(true);
  EXPECT_TRUE(Load(predictor, WriteBytesFile(ModelWithShortcuts(10000).bytes())).loaded);
  EXPECT_EQ(predictor.getShortcuts().size(), 10000u);

  const auto outcome = Load(predictor, WriteBytesFile(ModelWithShortcuts(10001).bytes()));
  EXPECT_FALSE(outcome.loaded);
  EXPECT_NE(outcome.out.find("Invalid shortcut count: 10001\n"), std::string::npos);
  // What loaded before the shortcut section stays.
  EXPECT_EQ(predictor.getNodes().size(), 2u);
  // The pair row and the word id come from sections that were complete before the shortcut count
  // was refused.
  EXPECT_EQ(predictor.getBigrams().size(), 1u);
  EXPECT_EQ(predictor.getWordId(u"அ"), 1u);
}

// Damage in the shortcut section is reported in the trace, damage in the earlier tables on
// standard error. An empty trace or error in a case means that side is not checked. The huge
// counts are 4294967295, the largest 32-bit unsigned value, and 2147483647, the largest signed
// one; they must be refused by comparing them with the file, with a message that names the count.
TEST(ModelLoader, CutShortOrOversizedSectionsFail) {
  struct Case {
    Breakage breakage;
    std::string trace;  // expected in the debug output
    std::string error;  // expected on standard error
  };
  const std::vector<Case> cases = {
      {Breakage::MissingShortcutCount, "Failed to read shortcut count\n", ""},
      {Breakage::TruncatedShortcuts, "Failed to read shortcut entry 1\n", ""},
      {Breakage::ShortcutCountOverLimit, "Invalid shortcut count: 10001\n", ""},
      {Breakage::HugeStringCount, "", "Damaged model file: the string table's count 4294967295 does not fit"},
      {Breakage::HugeNodeCount, "", "Damaged model file: the node count 4294967295 does not fit"},
      {Breakage::HugeNgramCounts, "", "Damaged model file: the n-gram counts (2147483647 bigrams, 2 trigrams)"},
      {Breakage::TruncatedNodes, "", "Damaged model file: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(modelwriter::BreakageName(c.breakage)));
    VectorBasedPredictor predictor(true);
    const auto outcome = Load(predictor, WriteModelFile(ExampleInput(), c.breakage));
    EXPECT_FALSE(outcome.loaded);
    if (!c.trace.empty()) {
      EXPECT_NE(outcome.out.find(c.trace), std::string::npos) << outcome.out;
    }
    if (!c.error.empty()) {
      // A result of 0 from rfind with start 0 means the text begins with the expected words. What
      // follows them is left open.
      EXPECT_EQ(outcome.err.rfind(c.error, 0), 0u) << outcome.err;
    }
    // Nothing half-built is left for a look-up to trip over.
    EXPECT_NO_FATAL_FAILURE(predictor.getWordPredictions(u"க", 10));
  }
}

// Each file has a link that points to the wrong place. Unlike a bad shortcut section, such a link
// empties the node table, so even the empty prefix, which would otherwise match the whole model,
// finds nothing.
TEST(ModelLoader, LinksOutsideTheTablesFail) {
  const std::vector<std::pair<Breakage, std::string>> cases = {
      {Breakage::LabelOutsideStrings, "outside the string table"},
      {Breakage::ChildOutsideNodes, "lists a child outside the node section"},
      {Breakage::ChildLoop, "lists a child that does not come after it"},
      {Breakage::ParentIntoRecord, "names a parent that is not a node record"},
  };
  for (const auto& [breakage, message] : cases) {
    VectorBasedPredictor predictor(false);
    const auto outcome = Load(predictor, WriteModelFile(ExampleInput(), breakage));
    EXPECT_FALSE(outcome.loaded) << message;
    EXPECT_NE(outcome.err.find(message), std::string::npos) << outcome.err;
    EXPECT_TRUE(predictor.getNodes().empty());
    EXPECT_TRUE(predictor.getWordPredictions(u"", 10).empty());
    EXPECT_EQ(predictor.getWordId(u"கல"), 0u);
  }
}

TEST(ModelLoader, ChildOffsetIntoARecordLeavesThatChildOut) {
  VectorBasedPredictor intact(false), damaged(false);
  ASSERT_TRUE(Load(intact, WriteModelFile(ExampleInput())).loaded);
  ASSERT_TRUE(Load(damaged, WriteModelFile(ExampleInput(), Breakage::ChildIntoRecord)).loaded);
  // Just one child is dropped from the root, and the load still succeeds. A child offset outside
  // the node section makes the load fail instead.
  EXPECT_EQ(damaged.getNodes()[0].childCount + 1, intact.getNodes()[0].childCount);
  // The first child of the root is அ (the lowest unit), whose words are gone.
  EXPECT_EQ(damaged.getWordId(u"அகம்"), 0u);
  // The other branches below the root can still be reached.
  EXPECT_NE(damaged.getWordId(u"கல"), 0u);
}

// The input names words by index and the loaded rows by id, which is index + 1. The triple {3, 2,
// 0, 1} thus has the context (4, 3) after loading, and {0, 9, 0, 1} has (1, 10).
TEST(ModelLoader, NgramRowsAreSortedByTheirContextWords) {
  auto input = ExampleInput();
  input.pairs.clear();
  // Runs from 9 down to 0: the test compares before the decrement, so the unsigned counter never
  // wraps inside the body.
  for (uint32_t i = 10; i-- > 0;) input.pairs.push_back({i, 0, i});  // descending first words
  input.triples = {{3, 2, 0, 1}, {1, 5, 0, 1}, {3, 1, 0, 1}, {1, 2, 0, 1}, {0, 9, 0, 1}};
  VectorBasedPredictor predictor(false);
  ASSERT_TRUE(Load(predictor, WriteModelFile(input)).loaded);
  const auto& bigrams = predictor.getBigrams();
  ASSERT_EQ(bigrams.size(), 10u);
  // First words 0 to 9 became ids 1 to 10, so row k must hold id k + 1 once the rows are in
  // ascending order.
  for (size_t k = 0; k < bigrams.size(); ++k) EXPECT_EQ(bigrams[k].word1Id.value(), k + 1);
  std::vector<std::pair<uint32_t, uint32_t>> keys;
  for (const auto& t : predictor.getTrigrams()) keys.emplace_back(t.word1Id, t.word2Id);
  // Ordered by the first context word, then by the second: (2, 3) comes before (2, 6) though it
  // was given later.
  EXPECT_EQ(keys, (std::vector<std::pair<uint32_t, uint32_t>>{{1, 10}, {2, 3}, {2, 6}, {4, 2}, {4, 3}}));
}

// Both nodes carry id 7. The index can keep one node per id, and the later one, node 2, replaces
// node 1 without failing the load.
TEST(ModelLoader, DuplicateWordIdsMapToTheLaterNode) {
  RawModel model;
  const uint8_t word = engine::model_format::kFlagWordEnd;
  model.nodes[0].children = {1, 2};
  model.nodes.push_back({u"அ", 5, word, 7, {}, 0});
  model.nodes.push_back({u"ஆ", 6, word, 7, {}, 0});
  VectorBasedPredictor predictor(false);
  ASSERT_TRUE(Load(predictor, WriteBytesFile(model.bytes())).loaded);
  EXPECT_EQ(predictor.getWordIdIndex().at(7), 2u);
  EXPECT_TRUE(Load(WriteModelFile(ExampleInput(), Breakage::DuplicateWordId)).loaded);
}

TEST(ModelLoader, RootLabelIsIgnored) {
  RawModel model;
  // Far beyond the single string in this file, so reading it as a string index would fail the load
  // or leave a message in the trace.
  model.nodes[0].rootLabelField = 0xABCDEF;
  model.nodes[0].children = {1};
  model.nodes.push_back({u"அ", 5, engine::model_format::kFlagWordEnd, 1, {}, 0});
  VectorBasedPredictor predictor(true);
  const auto outcome = Load(predictor, WriteBytesFile(model.bytes()));
  ASSERT_TRUE(outcome.loaded);
  EXPECT_EQ(predictor.getNodes()[0].labelIndex, engine::kNoLabel);
  EXPECT_EQ(outcome.out.find("Invalid string index"), std::string::npos);
}

TEST(ModelLoader, SecondInitializeStartsFromEmptyTables) {
  RawModel small;
  small.nodes[0].children = {1};
  small.nodes.push_back({u"அ", 5, engine::model_format::kFlagWordEnd, 1, {}, 0});
  const std::string example = WriteModelFile(ExampleInput());

  VectorBasedPredictor predictor(false);
  ASSERT_TRUE(Load(predictor, example).loaded);
  // Sizes after the first load. Loading the same file again must give the same sizes; tables that
  // were added to instead of replaced would double.
  const size_t nodes = predictor.getNodes().size();
  const size_t strings = predictor.getStrings().size();
  ASSERT_TRUE(Load(predictor, example).loaded);
  EXPECT_EQ(predictor.getNodes().size(), nodes);
  EXPECT_EQ(predictor.getStrings().size(), strings);
  EXPECT_EQ(predictor.getBigrams().size(), 4u);

  // A smaller model without pairs shows that rows and words of the larger one do not survive.
  ASSERT_TRUE(Load(predictor, WriteBytesFile(small.bytes())).loaded);
  EXPECT_EQ(predictor.getNodes().size(), 2u);
  EXPECT_TRUE(predictor.getBigrams().empty());
  EXPECT_EQ(predictor.getWordId(u"கல"), 0u);

  // A failed load leaves nothing of the earlier model behind.
  EXPECT_FALSE(Load(predictor, WriteModelFile(ExampleInput(), Breakage::ReversedMagic)).loaded);
  // Here the file is refused at its header, so the tables must have been emptied even though no
  // new ones were read.
  EXPECT_TRUE(predictor.getNodes().empty());
  EXPECT_EQ(predictor.getWordId(u"அ"), 0u);
}

// No initialize call comes first: the header bytes are there from construction, and look-ups
// return empty lists.
TEST(ModelLoader, EmptyPredictorHasTheEmptyHeader) {
  VectorBasedPredictor predictor(false);
  const auto& header = predictor.getHeader();
  EXPECT_EQ(std::string(header.begin(), header.begin() + 4), "ZKWR");
  EXPECT_EQ(header[4], 2);
  EXPECT_EQ(header[12], 40);
  EXPECT_TRUE(predictor.getWordPredictions(u"", 5).empty());
  EXPECT_TRUE(predictor.getNgramPredictions(u"அ", u"", 5).empty());
}

}  // namespace
}  // namespace velmor::enginetest
