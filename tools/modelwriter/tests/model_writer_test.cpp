// Files written by the model writer load, answer as their input says, and
// are the same bytes for the same input.
#include <gtest/gtest.h>

#include <cstdlib>

#include "ime/engine/ModelFormat.h"
#include "ime/engine/VectorBasedPredictor.h"
#include "testing/test_support.h"
#include "tools/modelwriter/ModelContent.h"
#include "tools/modelwriter/ModelFileWriter.h"
#include "tools/modelwriter/RadixTrie.h"
#include "tools/modelwriter/SyntheticModel.h"

namespace velmor::modelwriter {
namespace {

namespace fmt = engine::model_format;

// Checks the trie builder by itself and the writer by round trip. Write serialises a ModelInput to
// a new file and returns its path, which VectorBasedPredictor loads so that its answers can be
// held against the input. Inputs come from ModelContent where counting matters, from hand-made
// rows where indices matter, and from SyntheticModel for repeatability. Input the format cannot
// hold has to make WriteModel throw.
std::string Write(const ModelInput& input) {
  static int serial = 0;
  const auto path = velmor::testing::MakeTempDir() / ("m" + std::to_string(++serial) + ".data");
  WriteFileAtomically(path.string(), WriteModel(input));
  return path.string();
}

TEST(RadixTrie, SharesPrefixesAndSplitsAtBranches) {
  // The words are deliberately not sorted, so the order of the children below comes from the
  // builder.
  const std::vector<std::u16string> words = {u"கலை", u"கல", u"கலம்", u"தமிழ்"};
  const auto trie = BuildRadixTrie(words);
  // root -> கல (word) -> {ம் (word), ை (word)}; root -> தமிழ் (word)
  ASSERT_EQ(trie.size(), 5u);
  ASSERT_EQ(trie[0].children.size(), 2u);
  const TrieNode& kal = trie[trie[0].children[0]];
  EXPECT_EQ(kal.label, u"கல");
  // The index is the word's place in the input list, where it stands second, not its rank in the
  // trie.
  EXPECT_EQ(kal.word, 1u);
  ASSERT_EQ(kal.children.size(), 2u);
  EXPECT_EQ(trie[kal.children[0]].label, u"ம்");
  // Labels split between UTF-16 units, so a vowel sign can stand alone in one. It follows the
  // other child because U+0BC8 is above U+0BAE.
  EXPECT_EQ(trie[kal.children[1]].label, u"ை");
  EXPECT_EQ(trie[trie[0].children[1]].label, u"தமிழ்");
  const auto order = PreorderOf(trie);
  EXPECT_EQ(order.front(), 0u);
  EXPECT_EQ(order.size(), trie.size());
}

TEST(ModelWriter, WrittenModelAnswersAsItsInput) {
  ModelContent content;
  // The full stops make three runs, so no pair or triple reaches from one greeting into the next.
  content.addText(u"காலை வணக்கம் நண்பா. காலை வணக்கம் எல்லோருக்கும். வணக்கம் நண்பா", 10);
  content.addShortcut(u"கவ", u"காலை", 3);
  const ModelInput input = content.toInput();
  engine::VectorBasedPredictor model(false);
  ASSERT_TRUE(model.initialize(Write(input)));
  // An id is the word's index in the input plus one.
  for (size_t i = 0; i < input.words.size(); ++i) EXPECT_EQ(model.getWordId(input.words[i].text), i + 1);
  // With an empty second word the context is one word. It is followed twice by one word and once
  // by another, so two rows come back, the more frequent first.
  const auto next = model.getNgramPredictions(u"வணக்கம்", u"", 5);
  ASSERT_EQ(next.size(), 2u);
  EXPECT_EQ(next[0].word, u"நண்பா");
  // The weight of 10 applies to words alone; each occurrence of a pair adds 1.
  EXPECT_EQ(next[0].frequency, 2);
  EXPECT_EQ(model.getNgramPredictions(u"காலை", u"வணக்கம்", 5).size(), 2u);
  EXPECT_EQ(model.getShortcutExpansion(u"கவ"), u"காலை");
  const auto words = model.getWordPredictions(u"", 1);
  ASSERT_EQ(words.size(), 1u);
  EXPECT_EQ(words[0].word, u"வணக்கம்");
  // Three occurrences at weight 10. The empty prefix matches every word, and the limit of 1 leaves
  // the most frequent.
  EXPECT_EQ(words[0].frequency, 30);
}

TEST(ModelWriter, FlagsFollowTheRows) {
  ModelInput input;
  input.words = {{u"அ", 1}, {u"ஆ", 1}, {u"இ", 1}};
  input.pairs = {{0, 1, 1}};
  input.triples = {{1, 0, 2, 1}};
  // Rows hold indices into words: the third word is a shortcut for the first, with priority 1.
  input.shortcuts = {{2, 0, 1}};
  engine::VectorBasedPredictor model(false);
  ASSERT_TRUE(model.initialize(Write(input)));
  // The lookup result is dereferenced unchecked, so this works only for words the model holds.
  const auto flags = [&](const std::u16string& word) { return model.getNodes()[*model.findWordNodeIndex(word)].flags; };
  EXPECT_EQ(flags(u"அ"), fmt::kFlagWordEnd | fmt::kFlagHasBigrams);
  // This word begins the triple but no pair, and still carries the bigram flag beside the trigram
  // flag.
  EXPECT_EQ(flags(u"ஆ"), fmt::kFlagWordEnd | fmt::kFlagHasBigrams | fmt::kFlagHasTrigrams);
  EXPECT_EQ(flags(u"இ"), fmt::kFlagWordEnd | fmt::kFlagIsShortcut);
}

TEST(ModelWriter, SameInputSameBytes) {
  // The same entries go in by opposite orders, so equal bytes show that toInput does not depend on
  // the order of insertion.
  ModelContent a, b;
  a.addText(u"ஒன்று இரண்டு மூன்று", 1);
  a.addWord(u"நான்கு", 4);
  b.addWord(u"நான்கு", 4);
  b.addText(u"ஒன்று இரண்டு மூன்று", 1);
  EXPECT_EQ(WriteModel(a.toInput()), WriteModel(b.toInput()));
  EXPECT_EQ(WriteModel(SyntheticModel({2000, 500, 500}, 7)), WriteModel(SyntheticModel({2000, 500, 500}, 7)));
}

TEST(ModelWriter, RefusesWhatTheFormatCannotHold) {
  ModelInput twice;
  // The same text twice is refused even though the frequencies differ; the writer does not merge
  // the two.
  twice.words = {{u"அ", 1}, {u"அ", 2}};
  EXPECT_THROW(WriteModel(twice), ModelWriteError);

  ModelInput wide;
  for (char16_t c = 0x4E00; c < 0x4E00 + 256; ++c) wide.words.push_back({std::u16string(1, c), 1});
  EXPECT_THROW(WriteModel(wide), ModelWriteError);  // 256 distinct units
  wide.words.pop_back();
  engine::VectorBasedPredictor model(false);
  EXPECT_TRUE(model.initialize(Write(wide)));  // 255 fit

  ModelInput manyShortcuts;
  // Makes 10,002 words and 10,001 shortcuts, one more than the limit. Word 0 gets no digits and is
  // the expansion of all the others.
  for (uint32_t i = 0; i <= 10001; ++i) {
    std::u16string word = u"அ";
    // Appends the decimal digits of i as Tamil digits, lowest first, which keeps the words
    // distinct: 12 gives the digit two and then the digit one.
    for (uint32_t rest = i; rest > 0; rest /= 10) word += static_cast<char16_t>(0x0BE6 + rest % 10);
    manyShortcuts.words.push_back({word, 1});
    if (i > 0) manyShortcuts.shortcuts.push_back({i, 0, 1});
  }
  EXPECT_THROW(WriteModel(manyShortcuts), ModelWriteError);
  // This breakage lets the writer exceed its limit. The bytes are taken before pop_back removes
  // the surplus shortcut.
  const std::string over = WriteModel(manyShortcuts, {Breakage::ExceedShortcutLimit});
  manyShortcuts.shortcuts.pop_back();
  EXPECT_TRUE(model.initialize(Write(manyShortcuts)));  // exactly 10,000
  EXPECT_EQ(model.getShortcutExpansion(u"அ௧"), u"அ");
  const auto path = velmor::testing::MakeTempDir() / "over.data";
  velmor::testing::WriteFile(path, over);
  // The loader enforces the limit too, not just the writer.
  EXPECT_FALSE(model.initialize(path.string()));

  ModelInput dangling;
  dangling.words = {{u"அ", 1}};
  // Index 1 is out of range with a single word.
  dangling.pairs = {{0, 1, 1}};
  EXPECT_THROW(WriteModel(dangling), ModelWriteError);
  ModelInput empty;
  empty.words = {{u"", 1}};
  EXPECT_THROW(WriteModel(empty), ModelWriteError);
}

// An input with no words is valid: the file still holds node 0, and since no word ends there even
// the empty prefix finds nothing.
TEST(ModelWriter, ModelWithoutWordsHoldsOnlyTheRoot) {
  engine::VectorBasedPredictor model(false);
  ASSERT_TRUE(model.initialize(Write(ModelInput{})));
  EXPECT_EQ(model.getNodes().size(), 1u);
  EXPECT_TRUE(model.getWordPredictions(u"", 10).empty());
}

}  // namespace
}  // namespace velmor::modelwriter
