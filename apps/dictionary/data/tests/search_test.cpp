// Word completion (prefix, then infix) and the fuzzy search over confusable
// Tamil letters.
#include <random>
#include <string>

#include "apps/dictionary/data/SimilarLetters.h"
#include "apps/dictionary/data/tests/dictionary_fixture.h"
#include "shared/text/StringConvert.h"

namespace velmor::dictdata::testing {
namespace {

std::wstring toUpperAscii(std::wstring text) {
  for (wchar_t& c : text) {
    if (c >= L'a' && c <= L'z') c = static_cast<wchar_t>(c - L'a' + L'A');
  }
  return text;
}

class SearchTest : public DictionaryTest {};

TEST_F(SearchTest, ShortTextsCompletePrefixesLongerOnesAddInfixes) {
  makeDictionary({{1, "One"}, {2, "Two"}}, {{"water", "a", 1},
                                            {"Waterfall", "b", 1},
                                            {"water", "c", 2},  // the same word in a second dictionary
                                            {"saltwater", "d", 1},
                                            {"wat", "e", 2},
                                            {"swat", "f", 1},
                                            {"fresh water", "g", 2},
                                            {"wet", "h", 1},
                                            {"BlueWATER", "i", 2}});
  DictionaryManager& dictionary = store();
  std::vector<DictionaryEntry> found = {DictionaryEntry{}};

  // 3 units: only words beginning with the text, in NOCASE order.
  EXPECT_EQ(dictionary.GetWordsWithString(found, L"WAT"), 3);
  EXPECT_EQ(wordsOf(found), (std::vector<std::wstring>{L"wat", L"water", L"Waterfall"}));
  EXPECT_EQ(found[0].id, 0);  // only the word is set
  EXPECT_TRUE(found[0].definition.empty());

  // 4 units: the prefix matches first, then the words containing the text
  // (ASCII letters in either without regard to case).
  EXPECT_EQ(dictionary.GetWordsWithString(found, L"wAte"), 5);
  EXPECT_EQ(wordsOf(found),
            (std::vector<std::wstring>{L"water", L"Waterfall", L"BlueWATER", L"fresh water", L"saltwater"}));

  // LIKE wildcards in the text act as wildcards.
  dictionary.GetWordsWithString(found, L"w_t");
  EXPECT_EQ(wordsOf(found), (std::vector<std::wstring>{L"wat", L"water", L"Waterfall", L"wet"}));
  dictionary.GetWordsWithString(found, L"%fall");
  EXPECT_EQ(wordsOf(found), (std::vector<std::wstring>{L"Waterfall"}));
  dictionary.GetWordsWithString(found, L"%ter");
  EXPECT_EQ(wordsOf(found),
            (std::vector<std::wstring>{L"BlueWATER", L"fresh water", L"saltwater", L"water", L"Waterfall"}));
}

TEST_F(SearchTest, CompletionStopsAtThirtyWordsAcrossBothParts) {
  std::vector<std::tuple<std::string, std::string, int>> rows;
  for (int i = 0; i < 20; ++i) rows.emplace_back("கடல்" + std::to_string(10 + i), "prefix", 1);
  for (int i = 0; i < 20; ++i) rows.emplace_back("ஆழ்கடல்" + std::to_string(10 + i), "infix", 1);
  makeDictionary({{1, "One"}}, rows);
  std::vector<DictionaryEntry> found;
  EXPECT_EQ(store().GetWordsWithString(found, L"கடல்"), 30);
  EXPECT_EQ(found[0].word, L"கடல்10");
  EXPECT_EQ(found[19].word, L"கடல்29");
  EXPECT_EQ(found[20].word, L"ஆழ்கடல்10");
  EXPECT_EQ(found[29].word, L"ஆழ்கடல்19");

  // Three units (க ட ல): prefixes only, 20 of them.
  EXPECT_EQ(store().GetWordsWithString(found, L"கடல"), 20);
  // An empty text lists the first 30 words (ஆ before க).
  EXPECT_EQ(store().GetWordsWithString(found, L""), 30);
  EXPECT_EQ(found[0].word, L"ஆழ்கடல்10");
  EXPECT_EQ(found[29].word, L"கடல்19");
}

std::vector<std::string> utf8Words(const std::vector<DictionaryEntry>& entries) {
  std::vector<std::string> words;
  for (const DictionaryEntry& entry : entries) words.push_back(U8(entry.word));
  return words;
}

TEST_F(SearchTest, CompletionListsWhatTheSingleLikeQueryLists) {
  // Words of a few letters, so that texts match often and in many places;
  // ASCII words in mixed case, some the same but for case.
  std::mt19937 random(17);
  const std::vector<std::string> letters = {"க", "ட", "ல்", "ம", "ா", "a", "B", "b", "c"};
  std::vector<std::tuple<std::string, std::string, int>> rows;
  for (int i = 0; i < 3000; ++i) {
    std::string word;
    for (size_t n = 2 + random() % 7; n > 0; --n) word += letters[random() % letters.size()];
    rows.emplace_back(word, "d", 1 + static_cast<int>(random() % 2));
  }
  makeDictionary({{1, "One"}, {2, "Two"}}, rows);
  std::vector<DictionaryEntry> found;
  for (int i = 0; i < 300; ++i) {
    const std::string& word = std::get<0>(rows[random() % rows.size()]);
    const std::wstring wide = text::utf8ToWstring(word);
    if (wide.size() < 2) continue;
    const size_t start = random() % (wide.size() - 1);
    std::wstring text = wide.substr(start, 2 + random() % 4);
    if (random() % 3 == 0) text = toUpperAscii(text);
    store().GetWordsWithString(found, text);
    EXPECT_EQ(utf8Words(found), literalCompletion(raw().get(), text)) << U8(text);
  }
}

TEST_F(SearchTest, CompletionSeesWordsAddedAndDeletedElsewhere) {
  makeDictionary({{1, "One"}}, {{"saltwater", "a", 1}, {"freshwater", "b", 1}});
  std::vector<DictionaryEntry> found;
  store().GetWordsWithString(found, L"wate");
  EXPECT_EQ(wordsOf(found), (std::vector<std::wstring>{L"freshwater", L"saltwater"}));

  raw().exec("INSERT INTO dictionary (word, definition, source) VALUES ('BackWater', 'c', 1)");
  store().GetWordsWithString(found, L"wate");
  EXPECT_EQ(wordsOf(found), (std::vector<std::wstring>{L"BackWater", L"freshwater", L"saltwater"}));

  // One row deleted and one added: as many rows as before.
  raw().exec("DELETE FROM dictionary WHERE word = 'saltwater'");
  raw().exec("INSERT INTO dictionary (word, definition, source) VALUES ('rainwater', 'd', 1)");
  store().GetWordsWithString(found, L"wate");
  EXPECT_EQ(wordsOf(found), (std::vector<std::wstring>{L"BackWater", L"freshwater", L"rainwater"}));

  // Through the store's own connection.
  store().AddWord(u"seawater", u"e", 1);
  EXPECT_EQ(store().GetWordsWithString(found, L"wate"), 4);
}

TEST_F(SearchTest, LetterCostsAndConfusableLetterTest) {
  struct Case {
    char16_t a, b;
    double cost;
  } cases[] = {
      {u'ண', u'ன', 0.45}, {u'ந', u'ண', 0.45}, {u'ல', u'ழ', 0.45}, {u'ள', u'ழ', 0.45},
      {u'ர', u'ற', 0.45}, {u'ர', u'ல', 1.0},  {u'ன', u'ள', 1.0},  {u'க', u'ங', 1.0},
      {u'ல', u'a', 1.0},  {u'க', u'க', 0.0},  {u'a', u'a', 0.0},
  };
  for (const Case& c : cases) EXPECT_EQ(similarity_cost(c.a, c.b), c.cost) << int(c.a) << " " << int(c.b);

  EXPECT_FALSE(containsOrnl(L""));
  EXPECT_FALSE(containsOrnl(L"hello"));
  EXPECT_FALSE(containsOrnl(L"கடை"));
  EXPECT_TRUE(containsOrnl(L"தமிழ்"));
  EXPECT_TRUE(containsOrnl(L"மரம்"));
  EXPECT_FALSE(containsAnyChar(L"abc", L""));
}

TEST_F(SearchTest, FuzzySearchFindsWordsDifferingInConfusableLetters) {
  makeDictionary({{1, "One"}, {2, "Two"}}, {{"வாள்", "sword", 1},
                                            {"வாழ்", "live", 1},
                                            {"வாழ்", "to live", 2},  // one row per word is returned
                                            {"வால்", "tail", 2},
                                            {"வார்", "strap", 1},    // ல against ர: other groups
                                            {"வால்கள்", "tails", 1},  // longer
                                            {"வளர்", "grow", 1}});
  DictionaryManager& dictionary = store();
  std::vector<DictionaryEntry> found = {DictionaryEntry{}};
  EXPECT_EQ(dictionary.FindSimilarWords(found, L"வால்", 1.0), 3);
  // The exact word first (cost 0), then the two swaps within ல ள ழ (0.45
  // each, in word order).
  EXPECT_EQ(wordsOf(found), (std::vector<std::wstring>{L"வால்", L"வாள்", L"வாழ்"}));
  EXPECT_EQ(found[0].definition, L"tail");
  EXPECT_EQ(found[0].source, 2);
  EXPECT_EQ(found[2].definition, L"live");  // the first row met of that word
  EXPECT_GT(found[2].id, 0);

  // Two swaps within groups (0.45 + 0.45) stay below the threshold.
  EXPECT_EQ(dictionary.FindSimilarWords(found, L"வழற்", 1.0), 1);
  EXPECT_EQ(found.at(0).word, L"வளர்");

  // A higher threshold admits a length difference.
  EXPECT_EQ(dictionary.FindSimilarWords(found, L"வால்கள", 2.0), 1);
  // An empty text costs each word its length.
  EXPECT_EQ(dictionary.FindSimilarWords(found, L"", 1.0), 0);
}

TEST_F(SearchTest, FuzzySearchCountsThreeSwapsOverTheThreshold) {
  makeDictionary({{1, "One"}}, {{"ழனற", "three", 1}, {"ழனர", "two", 1}});
  std::vector<DictionaryEntry> found;
  // லணர against ழனற: three swaps, 1.35. Against ழனர: two swaps, 0.9.
  EXPECT_EQ(store().FindSimilarWords(found, L"லணர", 1.0), 1);
  EXPECT_EQ(found.at(0).word, L"ழனர");
}

// Text that no word can be (an unpaired surrogate, a value above U+10FFFF)
// finds nothing: the searches, the look-ups and the cache answer as for a
// word that is not stored, and nothing is thrown out of them.
TEST_F(SearchTest, TextThatNoWordCanBeFindsNothing) {
  makeDictionary({{1, "One"}}, {{"வால்", "tail", 1}, {"வாள்", "sword", 1}, {"water", "நீர்", 1}});
  DictionaryManager& dictionary = store();
  const std::wstring texts[] = {
      std::wstring(L"வா") + wchar_t(0xD800),    std::wstring(1, wchar_t(0xDC00)) + L"ல்",
      std::wstring(L"வால") + wchar_t(0x110000), std::wstring(L"wat") + wchar_t(0xDFFF) + L"er",
      std::wstring(1, wchar_t(0x7FFFFFFF)),
  };
  for (const std::wstring& text : texts) {
    std::vector<DictionaryEntry> found = {DictionaryEntry{}};
    EXPECT_EQ(dictionary.GetWordsWithString(found, text), 0);
    EXPECT_TRUE(found.empty());
    found.emplace_back();
    EXPECT_EQ(dictionary.FindSimilarWords(found, text, 1.0), 0);
    EXPECT_TRUE(found.empty());
    EXPECT_TRUE(dictionary.LookupWord(text, kAllDictionaries).empty());
    EXPECT_EQ(dictionary.GetRandomWords(found, {text, L"water", text}), 1);
    EXPECT_EQ(wordsOf(found), std::vector<std::wstring>{L"water"});
    EXPECT_FALSE(dictionary.SetFormattedDefinitionForWord(text, L"<p/>"));
    EXPECT_FALSE(dictionary.SetFormattedSorkuvaiForWord(L"water", text));
    EXPECT_EQ(dictionary.GetFormattedDefinitionForWord(text), L"");
  }
  // The same searches still find what is there.
  std::vector<DictionaryEntry> found;
  EXPECT_EQ(dictionary.GetWordsWithString(found, L"வா"), 2);
  EXPECT_EQ(dictionary.FindSimilarWords(found, L"வாழ்", 1.0), 2);
}

TEST_F(SearchTest, SearchesWithoutDataReturnNothing) {
  std::vector<DictionaryEntry> found = {DictionaryEntry{}};
  EXPECT_EQ(store().GetWordsWithString(found, L"w"), 0);
  EXPECT_TRUE(found.empty());
  found.emplace_back();
  EXPECT_EQ(store().FindSimilarWords(found, L"வால்", 1.0), 0);
  EXPECT_TRUE(found.empty());
}

}  // namespace
}  // namespace velmor::dictdata::testing
