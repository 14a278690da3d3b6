// The writer's inputs: Tamil running text, message catalogs and list files.
#include <gtest/gtest.h>

#include <cstdint>

#include "shared/text/StringConvert.h"
#include "tools/modelwriter/ListFiles.h"
#include "tools/modelwriter/MoCatalog.h"
#include "tools/modelwriter/ModelContent.h"
#include "tools/modelwriter/TamilText.h"

namespace velmor::modelwriter {
namespace {

using Runs = std::vector<std::vector<std::u16string>>;

TEST(TamilText, SplitsRunsOfNeighbouringWords) {
  const std::vector<std::pair<std::u16string, Runs>> cases = {
      {u"வணக்கம் தமிழ் உலகம்", {{u"வணக்கம்", u"தமிழ்", u"உலகம்"}}},
      {u"கோப்பு: திற", {{u"கோப்பு"}, {u"திற"}}},  // punctuation ends a run
      {u"கோப்பு\nதிற", {{u"கோப்பு"}, {u"திற"}}},
      {u"_கோப்பை திற", {{u"கோப்பை", u"திற"}}},  // mnemonic marker before
      {u"கோ_ப்பு", {{u"கோப்பு"}}},              // and inside a word
      {u"%s க்கு அனுப்பு", {{u"அனுப்பு"}}},      // no word begins with a doubled consonant
      {u"%sஇல் உள்ளது", {{u"உள்ளது"}}},          // a case ending on a placeholder
      {u"ஒரு 12 கோப்பு", {{u"ஒரு"}, {u"கோப்பு"}}},
      {u"\u0B95\u0BC6\u0BBE\u0B9F\u0BC1", {{u"கொடு"}}},  // two-part vowel sign composed
      {u"\u0BBF abc", {}},                               // a stray sign is no word
      {u"Open file", {}},
      {u"(கோப்பு) திற", {{u"கோப்பு"}, {u"திற"}}},  // punctuation around a word ends the run
      {u"\"கோப்பு திற\"", {{u"கோப்பு", u"திற"}}},
      // A word is never cut out of a longer token.
      {u"தனிப்பயன் அளவுகளை நிர்வகி…ண்மை செய்", {{u"தனிப்பயன்", u"அளவுகளை"}, {u"செய்"}}},
      {u"அம்போ-என்று சொல்", {{u"சொல்"}}},
      {u"உண்\u200Cமை இல்லை", {{u"இல்லை"}}},
      // No word begins with a dead consonant: a fragment written apart.
      {u"மபூடன்கன், ம்பூசே", {{u"மபூடன்கன்"}}},
      {u"ஸ்தானம் உண்டு", {{u"உண்டு"}}},
  };
  for (const auto& [text, runs] : cases) EXPECT_EQ(TamilWordRuns(text), runs) << text::utf16ToUtf8(text);
  // Unless the word list has it.
  const auto listed = [](const std::u16string& word) { return word == u"ஸ்தானம்"; };
  EXPECT_EQ(TamilWordRuns(u"ஸ்தானம் உண்டு ண்மை", listed), (Runs{{u"ஸ்தானம்", u"உண்டு"}}));
}

TEST(TamilText, ComposesTwoPartVowels) {
  const std::vector<std::pair<std::u16string, std::u16string>> cases = {
      {u"\u0B95\u0BC6\u0BBE", u"\u0B95\u0BCA"},  // கொ
      {u"\u0B95\u0BC7\u0BBE", u"\u0B95\u0BCB"},  // கோ
      {u"\u0B95\u0BC6\u0BD7", u"\u0B95\u0BCC"},  // கௌ
      {u"\u0B92\u0BD7", u"\u0B94"},              // ஔ
      {u"\u0BBE\u0BC6", u"\u0BBE\u0BC6"},        // the wrong order stays
      {u"\u0B92\u0BD7\u0BD7", u"\u0B94\u0BD7"},  // a composed vowel composes no further
      {u"\u0BD7", u"\u0BD7"},
  };
  for (const auto& [text, composed] : cases) EXPECT_EQ(ComposeTamil(text), composed);
}

TEST(ModelContent, CountsWordsPairsAndTriples) {
  ModelContent content;
  content.addText(u"ஒரு கோப்பு திற. ஒரு கோப்பு", 10);
  content.addWord(u"ஒரு", 1);
  const ModelInput input = content.toInput();
  // Words in the order of their text: ஒரு, கோப்பு, திற.
  ASSERT_EQ(input.words.size(), 3u);
  EXPECT_EQ(input.words[0].text, u"ஒரு");
  EXPECT_EQ(input.words[0].frequency, 21u);
  EXPECT_EQ(input.words[1].frequency, 20u);
  EXPECT_EQ(input.words[2].frequency, 10u);
  ASSERT_EQ(input.pairs.size(), 2u);
  EXPECT_EQ(input.pairs[0].first, 0u);  // ஒரு கோப்பு, twice
  EXPECT_EQ(input.pairs[0].frequency, 2u);
  ASSERT_EQ(input.triples.size(), 1u);
  EXPECT_EQ(input.triples[0].third, 2u);

  ModelContent big;
  big.addWord(u"அம்மா", 1000000);
  big.addPair(u"அம்மா", u"ஆறு", 70000);
  const ModelInput saturated = big.toInput();
  EXPECT_EQ(saturated.words[0].frequency, 65535u);
  EXPECT_EQ(saturated.words[1].frequency, 1u);  // named only by a pair
  EXPECT_EQ(saturated.pairs[0].frequency, 65535u);
}

TEST(ModelContent, CountsAWordBeginningWithADeadConsonantOnlyWhenTheWordListHasIt) {
  ModelContent content;
  content.addWord(u"ஸ்தானம்", 1);
  content.addText(u"ஸ்தானம் உண்டு. க்கு உண்டு", 10);
  const ModelInput input = content.toInput();
  ASSERT_EQ(input.words.size(), 2u);  // ஸ்தானம், உண்டு; not க்கு
  EXPECT_EQ(input.words[1].text, u"ஸ்தானம்");
  EXPECT_EQ(input.words[1].frequency, 11u);
  EXPECT_EQ(input.pairs.size(), 1u);
}

TEST(ModelContent, KeepsOnlyWordsThatCanBeLearned) {
  // What the user dictionary would not store as a word, or what has a single
  // letter, is never offered: it could not be learned.
  struct Case {
    std::u16string word;
    bool kept;
  };
  const Case cases[] = {
      {u"அம்மா", true},
      {u"கை", false},  // one letter with its sign
      {u"ன்", false},   // a case ending split from "%sன்"
      {u"ஃ", false},
      {u"அம்போ-என்று", false},  // a hyphenated entry of the aspell list
      {u"ஆம்\u200C", false},
      {u"\u0BCDக", false},  // a sign before its consonant
      {u"க்ஷ", true},
      {u"ஸ்ரீ", true},
      {std::u16string(50, u'க'), true},
      {std::u16string(101, u'க'), false},  // longer than the store keeps
      {u"", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsLearnableWord(c.word), c.kept) << text::utf16ToUtf8(c.word);
    ModelContent content;
    content.addWord(c.word, 1);
    EXPECT_EQ(content.wordCount(), c.kept ? 1u : 0u) << text::utf16ToUtf8(c.word);
  }

  ModelContent content;
  content.addPair(u"அம்மா", u"ன்", 1);
  content.addTriple(u"அம்மா", u"அப்பா", u"கை", 1);
  content.addShortcut(u"அம்", u"அம்போ-என்று", 1);
  EXPECT_EQ(content.wordCount(), 0u);
  EXPECT_EQ(content.leftOut(), 3u);
  // A word left out ends the run of counted text: no pair reaches across it.
  content.addText(u"கோப்பு ன் திற இந்த கோப்பு", 10);
  const ModelInput input = content.toInput();
  ASSERT_EQ(input.words.size(), 3u);  // இந்த, கோப்பு, திற
  ASSERT_EQ(input.pairs.size(), 2u);  // திற இந்த, இந்த கோப்பு
  EXPECT_EQ(input.triples.size(), 1u);
  EXPECT_EQ(content.leftOut(), 3u);
}

// A little-endian catalog with the header entry, one message and one with
// two plural forms.
std::string Catalog() {
  const std::vector<std::pair<std::string, std::string>> entries = {
      {"", "Content-Type: text/plain; charset=UTF-8\n"},
      {"Open", "திற"},
      {std::string("file\0files", 10),
       std::string("கோப்பு\0கோப்புகள்", std::string("கோப்பு").size() + 1 + std::string("கோப்புகள்").size())},
  };
  std::string out;
  const auto u32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>(v >> (8 * i)));
  };
  const uint32_t n = static_cast<uint32_t>(entries.size());
  u32(0x950412de);
  u32(0);
  u32(n);
  u32(28);
  u32(28 + 8 * n);
  u32(0);
  u32(0);
  uint32_t offset = 28 + 16 * n;
  for (const auto& e : entries) u32(static_cast<uint32_t>(e.first.size())), u32(offset), offset += e.first.size() + 1;
  for (const auto& e : entries) u32(static_cast<uint32_t>(e.second.size())), u32(offset), offset += e.second.size() + 1;
  for (const auto& e : entries) out += e.first, out.push_back('\0');
  for (const auto& e : entries) out += e.second, out.push_back('\0');
  return out;
}

TEST(MoCatalog, ReadsTranslationsAndPluralForms) {
  EXPECT_EQ(ReadMoTranslations(Catalog()), (std::vector<std::string>{"திற", "கோப்பு", "கோப்புகள்"}));
}

TEST(MoCatalog, RefusesDamagedCatalogs) {
  EXPECT_THROW(ReadMoTranslations("short"), std::runtime_error);
  std::string bad = Catalog();
  bad[0] = 'x';
  EXPECT_THROW(ReadMoTranslations(bad), std::runtime_error);
  const std::string cut = Catalog().substr(0, 60);  // strings beyond the end
  EXPECT_THROW(ReadMoTranslations(cut), std::runtime_error);
  std::string huge = Catalog();
  huge[8] = '\xFF', huge[9] = '\xFF', huge[10] = '\xFF';  // a message count far beyond the file
  EXPECT_THROW(ReadMoTranslations(huge), std::runtime_error);
}

TEST(ListFiles, ReadsEntriesWithOptionalNumbers) {
  ModelContent content;
  ReadWordList("# aspell words\nஅம்மா\nஅப்பா\t40\n\n", 1, content);
  ReadPairList("அம்மா அப்பா 3\n", content);
  ReadTripleList("அம்மா அப்பா அம்மா\n", content);
  ReadShortcutList("அஅ அம்மா 7\n", content);
  const ModelInput input = content.toInput();
  ASSERT_EQ(input.words.size(), 3u);  // அஅ, அப்பா, அம்மா
  EXPECT_EQ(input.words[1].frequency, 40u);
  EXPECT_EQ(input.words[2].frequency, 1u);
  EXPECT_EQ(input.pairs[0].frequency, 3u);
  EXPECT_EQ(input.triples[0].frequency, 1u);
  ASSERT_EQ(input.shortcuts.size(), 1u);
  EXPECT_EQ(input.shortcuts[0].priority, 7u);
}

TEST(ListFiles, NamesTheBadLine) {
  ModelContent content;
  const auto message = [&](const std::function<void()>& read) {
    try {
      read();
    } catch (const std::runtime_error& error) {
      return std::string(error.what());
    }
    return std::string("(accepted)");
  };
  EXPECT_EQ(message([&] { ReadWordList("அ\nஆ x\n", 1, content); }), "word list line 2: 'x' is not a number");
  EXPECT_EQ(message([&] { ReadPairList("அ\n", content); }), "pair list line 1: expected 2 words");
  EXPECT_EQ(message([&] { ReadWordList("\xC3\x28\n", 1, content); }), "word list line 1: not valid UTF-8");
  EXPECT_EQ(message([&] { ReadShortcutList("அ ஆ 70000\n", content); }), "shortcut list: a priority is above 65535");
}

}  // namespace
}  // namespace velmor::modelwriter
