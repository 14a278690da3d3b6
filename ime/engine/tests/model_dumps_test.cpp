// The exact text of the three diagnostic dumps.
#include <gtest/gtest.h>

#include "ime/engine/VectorBasedPredictor.h"
#include "ime/engine/tests/model_fixtures.h"
#include "testing/test_support.h"

namespace velmor::enginetest {
namespace {

using velmor::testing::CaptureFd;

// கல (id 1) has pairs and triples and is a shortcut; கலை (id 2); மா (id 3).
modelwriter::ModelInput DumpInput() {
  modelwriter::ModelInput input;
  // The rows below refer to words by their index from 0, while the dumps print ids from 1: {2, 0,
  // 4} appears as "3 ⇾ 1, 4".
  input.words = {{u"கல", 100}, {u"கலை", 50}, {u"மா", 7}};
  input.pairs = {{0, 1, 3}, {2, 0, 4}};
  input.triples = {{0, 1, 0, 2}, {0, 1, 2, 5}, {0, 2, 1, 6}};
  input.shortcuts = {{0, 1, 4}, {2, 0, 9}};
  return input;
}

class ModelDumps : public ::testing::Test {
 protected:
  // A failed ASSERT in SetUp keeps the test body from running on a model that did not load.
  void SetUp() override { ASSERT_TRUE(model.initialize(WriteModelFile(DumpInput()))); }
  template <typename F>
  std::string Printed(F&& dump) {
    // The dumps write to standard output, so descriptor 1 is captured for the length of the call.
    CaptureFd out(1);
    dump();
    return out.Finish();
  }
  engine::VectorBasedPredictor model{false};
};

TEST_F(ModelDumps, Words) {
  // The tree is walked level by level, so மா comes before the longer கலை. The marks belong to
  // words that start a pair, triple or shortcut; கலை is only a later member or a target and gets
  // none.
  EXPECT_EQ(Printed([&] { model.dumpWords(100); }),
            "\n=== Dumping All Words and IDs ===\n"
            "Word: கல, ID: 1, Freq: 100 (has bigrams) (has trigrams) (word is a shortcut)\n"
            "Word: மா, ID: 3, Freq: 7 (has bigrams) (word is a shortcut)\n"
            "Word: கலை, ID: 2, Freq: 50\n"
            "=== End of Word Dump ===\n\n");
  // The limit counts visited nodes, the root first.
  EXPECT_EQ(Printed([&] { model.dumpWords(2); }),
            "\n=== Dumping All Words and IDs ===\n"
            "Word: கல, ID: 1, Freq: 100 (has bigrams) (has trigrams) (word is a shortcut)\n"
            "=== End of Word Dump ===\n\n");
  EXPECT_EQ(Printed([&] { model.dumpWords(0); }), "\n=== Dumping All Words and IDs ===\n=== End of Word Dump ===\n\n");
}

TEST_F(ModelDumps, Ngrams) {
  // The first argument picks pairs or triples, the second prints words instead of ids, the third
  // is the limit. With words, the frequency moves into brackets.
  EXPECT_EQ(Printed([&] { model.dumpNgrams(true, false, 5); }),
            "\n=== Dumping First Few Ngrams ===\nBigrams (2 total):\n"
            "1 ⇾ 2, 3\n3 ⇾ 1, 4\n"
            "=== End of Ngram Dump ===\n\n");
  EXPECT_EQ(Printed([&] { model.dumpNgrams(true, true, 1); }),
            "\n=== Dumping First Few Ngrams ===\nBigrams (2 total):\n"
            "கல ⇾ கலை (3)\n"
            "=== End of Ngram Dump ===\n\n");
  // Trigrams: each printed row takes two units of the limit.
  EXPECT_EQ(Printed([&] { model.dumpNgrams(false, false, 3); }),
            "\n=== Dumping First Few Ngrams ===\nBigrams (2 total):\n"
            "\nTrigrams (3 total):\n1 ⇾ 2 ⇾ 1, 2\n1 ⇾ 2 ⇾ 3, 5\n"
            "=== End of Ngram Dump ===\n\n");
  // A limit of 0 still prints the first triple, and the pair total appears even when triples are
  // asked for.
  EXPECT_EQ(Printed([&] { model.dumpNgrams(false, true, 0); }),
            "\n=== Dumping First Few Ngrams ===\nBigrams (2 total):\n"
            "\nTrigrams (3 total):\nகல ⇾ கலை ⇾ கல (2)\n"
            "=== End of Ngram Dump ===\n\n");
}

TEST_F(ModelDumps, Shortcuts) {
  // The last argument sorts by falling priority, so 9 precedes 4. The heading repeats the limit,
  // not the number of rows.
  EXPECT_EQ(Printed([&] { model.dumpShortcuts(true, 5, true); }),
            "\n=== Dumping 5 Shortcuts ===\n Total shortcuts = 2\n"
            "1. [3] 'மா' -> [1] 'கல' (Priority: 9)\n"
            "2. [1] 'கல' -> [2] 'கலை' (Priority: 4)\n"
            "\n=== End of Shortcuts Dump ===\n\n");
  // Unsorted rows keep the input order, and without words the quotes stay empty.
  EXPECT_EQ(Printed([&] { model.dumpShortcuts(false, 1, false); }),
            "\n=== Dumping 1 Shortcuts ===\n Total shortcuts = 2\n"
            "1. [1] '' -> [2] '' (Priority: 4)\n"
            "\n=== End of Shortcuts Dump ===\n\n");

  // This predictor was not initialised, so it has no shortcut table to print.
  engine::VectorBasedPredictor empty(false);
  EXPECT_EQ(Printed([&] { empty.dumpShortcuts(true, 5, false); }),
            "\n=== Dumping 5 Shortcuts ===\nNo shortcut data found!\n=== End of Shortcuts Dump ===\n\n");
}

}  // namespace
}  // namespace velmor::enginetest
