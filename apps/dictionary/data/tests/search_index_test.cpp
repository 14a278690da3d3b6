// The search indexes give the answers the searches gave by reading every
// row: the fuzzy search against a scan of every row, the infix part of
// completion against the LIKE query, on random words; and the indexes are
// made for a database filled without them and follow its rows.
#include <algorithm>
#include <random>
#include <string>
#include <unordered_map>

#include "apps/dictionary/data/DictionarySchema.h"
#include "apps/dictionary/data/SimilarLetters.h"
#include "apps/dictionary/data/tests/dictionary_fixture.h"
#include "shared/text/StringConvert.h"

namespace velmor::dictdata::testing {
namespace {

class SearchIndexTest : public DictionaryTest {};

// The fuzzy search as a scan of every row, in id order: each row's total
// cost (letter costs plus 1 per unit of length difference) below the
// threshold, the first row of each word, closest first by letter costs and
// equal costs in word order.
std::vector<DictionaryEntry> scanSimilarWords(sqlite3* db, const std::wstring& text, double threshold) {
  const std::u16string query = text::wstringToU16string(text);
  std::vector<std::pair<double, DictionaryEntry>> kept;
  std::unordered_map<std::u16string, bool> seen;
  sqlite3_stmt* statement = nullptr;
  sqlite3_prepare_v2(db, "SELECT id, word, definition, source FROM dictionary ORDER BY id", -1, &statement, nullptr);
  while (sqlite3_step(statement) == SQLITE_ROW) {
    const std::u16string word = text::utf8ToUtf16(reinterpret_cast<const char*>(sqlite3_column_text(statement, 1)));
    double letters = 0;
    for (size_t i = 0; i < std::min(word.size(), query.size()); ++i) letters += similarity_cost(query[i], word[i]);
    const double total =
        letters + static_cast<double>(std::max(word.size(), query.size()) - std::min(word.size(), query.size()));
    if (!(total < threshold) || !seen.emplace(word, true).second) continue;
    DictionaryEntry entry;
    entry.id = sqlite3_column_int(statement, 0);
    entry.word = text::u16stringToWstring(word);
    entry.definition = text::utf8ToWstring(reinterpret_cast<const char*>(sqlite3_column_text(statement, 2)));
    entry.source = sqlite3_column_int(statement, 3);
    kept.emplace_back(letters, entry);
  }
  sqlite3_finalize(statement);
  std::sort(kept.begin(), kept.end(), [](const auto& a, const auto& b) {
    return a.first != b.first ? a.first < b.first : a.second.word < b.second.word;
  });
  std::vector<DictionaryEntry> entries;
  for (auto& [cost, entry] : kept) entries.push_back(entry);
  return entries;
}

std::string describe(const std::vector<DictionaryEntry>& entries) {
  std::string text;
  for (const DictionaryEntry& e : entries) {
    text += std::to_string(e.id) + ":" + U8(e.word) + ":" + U8(e.definition) + ":" + std::to_string(e.source) + " ";
  }
  return text;
}

TEST_F(SearchIndexTest, FuzzySearchFindsWhatAScanOfEveryRowFinds) {
  // Short words mostly of confusable letters, so that many are within a
  // swap or two of each other; some in two dictionaries, some the same but
  // for ASCII case.
  const std::vector<std::u16string> letters = {u"ர", u"ற", u"ல", u"ள", u"ழ", u"ந", u"ண",
                                               u"ன", u"க", u"ா", u"்",  u"a", u"A"};
  std::mt19937 random(2024);
  auto randomWord = [&] {
    std::u16string word;
    for (size_t n = 1 + random() % 5; n > 0; --n) word += letters[random() % letters.size()];
    return word;
  };
  std::vector<std::tuple<std::string, std::string, int>> rows;
  for (int i = 0; i < 2500; ++i) {
    rows.emplace_back(text::utf16ToUtf8(randomWord()), "definition " + std::to_string(i),
                      1 + static_cast<int>(random() % 3));
  }
  makeDictionary({{1, "One"}, {2, "Two"}, {3, "Three"}}, rows);

  // Texts: stored words with letters swapped within or across groups, a
  // unit added or dropped, and new words.
  const double thresholds[] = {0.3, 0.45, 0.9, 0.91, 1.0, 1.35, 2.0};
  std::vector<DictionaryEntry> found;
  for (int i = 0; i < 400; ++i) {
    std::u16string text = text::utf8ToUtf16(std::get<0>(rows[random() % rows.size()]));
    switch (random() % 5) {
      case 0:
        text = randomWord();
        break;
      case 1:
        text += letters[random() % letters.size()];
        break;
      case 2:
        text.pop_back();
        break;
      default:
        for (int swaps = 1 + random() % 3; swaps > 0; --swaps) text[random() % text.size()] = letters[random() % 8][0];
    }
    const std::wstring wide = text::u16stringToWstring(text);
    const double threshold = thresholds[random() % std::size(thresholds)];
    store().FindSimilarWords(found, wide, threshold);
    ASSERT_EQ(describe(found), describe(scanSimilarWords(raw().get(), wide, threshold)))
        << U8(wide) << " at " << threshold;
  }
}

TEST_F(SearchIndexTest, InfixSearchOfACommonTextListsWhatTheLikeQueryLists) {
  // Thousands of words hold the same text, more than the index narrows
  // down, and a few hold rarer ones.
  std::mt19937 random(5);
  const std::vector<std::string> letters = {"க", "ட", "ம", "ா", "a", "B"};
  auto some = [&](size_t most) {
    std::string text;
    for (size_t n = random() % (most + 1); n > 0; --n) text += letters[random() % letters.size()];
    return text;
  };
  std::vector<std::tuple<std::string, std::string, int>> rows;
  for (int i = 0; i < 4500; ++i) rows.emplace_back(some(3) + "கடல்நீர்" + some(3), "sea water", 1);
  for (int i = 0; i < 200; ++i) rows.emplace_back(some(4) + "waTer" + some(2), "water", 2);
  makeDictionary({{1, "One"}, {2, "Two"}}, rows);
  const std::wstring texts[] = {L"கடல்நீர்", L"டல்நீ", L"ல்நீர்", L"ாகடல்", L"WATER", L"ater", L"a%ர்", L"கட_்", L"நீர்aB", L"zzzz"};
  std::vector<DictionaryEntry> found;
  for (const std::wstring& text : texts) {
    store().GetWordsWithString(found, text);
    std::vector<std::string> words;
    for (const DictionaryEntry& entry : found) words.push_back(U8(entry.word));
    EXPECT_EQ(words, literalCompletion(raw().get(), text)) << U8(text);
  }
}

TEST_F(SearchIndexTest, WildcardsInAnInfixTextAreWildcardsNotLetters) {
  // Few words begin with these texts, so the words that contain them
  // elsewhere are read too: through the trigram index where a run of three
  // letters between the wildcards narrows the search, else word by word. No
  // word holds a "%" or "_" of its own.
  makeDictionary({{1, "One"}}, {{"waterfall", "a", 1},
                                {"wetter", "b", 1},
                                {"saltwater", "c", 1},
                                {"rainwater", "d", 1},
                                {"backwater", "e", 1},
                                {"கடல்", "f", 1},
                                {"கடல்நீர்", "g", 1},
                                {"ஆழ்கடல்", "h", 1},
                                {"நடுக்கடல்", "i", 1},
                                {"கல்", "j", 1}});
  const struct {
    const wchar_t* text;
    std::vector<std::wstring> words;  // those beginning with the text first
  } cases[] = {
      {L"w%ter", {L"waterfall", L"wetter", L"backwater", L"rainwater", L"saltwater"}},
      {L"wat_r", {L"waterfall", L"backwater", L"rainwater", L"saltwater"}},
      {L"a_er", {L"backwater", L"rainwater", L"saltwater", L"waterfall"}},
      {L"க_ல்", {L"கடல்", L"கடல்நீர்", L"ஆழ்கடல்", L"நடுக்கடல்"}},
      {L"டல்%ர்", {L"கடல்நீர்"}},
      {L"க்க_ல்", {L"நடுக்கடல்"}},
  };
  std::vector<DictionaryEntry> found;
  for (const auto& c : cases) {
    store().GetWordsWithString(found, c.text);
    EXPECT_EQ(wordsOf(found), c.words) << U8(c.text);
    std::vector<std::string> words;
    for (const DictionaryEntry& entry : found) words.push_back(U8(entry.word));
    EXPECT_EQ(words, literalCompletion(raw().get(), c.text)) << U8(c.text);
  }
}

TEST_F(SearchIndexTest, IndexesAreMadeForRowsStoredWithoutThemAndFollowTheirChanges) {
  // A database filled by another program that knows only the table layout.
  {
    RawDb db(m_path);
    db.exec(std::string(kSourcesTableSql) + kDictionaryTableSql);
    db.exec("INSERT INTO sources (id, description) VALUES (1, 'One')");
    db.exec("INSERT INTO dictionary (word, definition, source) VALUES ('saltwater', 'a', 1), ('வாழ்', 'live', 1)");
  }
  std::vector<DictionaryEntry> found;
  EXPECT_EQ(store().GetWordsWithString(found, L"wate"), 1);
  EXPECT_EQ(wordsOf(found), (std::vector<std::wstring>{L"saltwater"}));
  EXPECT_EQ(store().FindSimilarWords(found, L"வாள்", 1.0), 1);
  EXPECT_EQ(wordsOf(found), (std::vector<std::wstring>{L"வாழ்"}));

  // Changed words are found under their new form only.
  raw().exec("UPDATE dictionary SET word = 'rainwater' WHERE word = 'saltwater'");
  raw().exec("UPDATE dictionary SET word = 'வால்' WHERE word = 'வாழ்'");
  EXPECT_EQ(store().GetWordsWithString(found, L"wate"), 1);
  EXPECT_EQ(wordsOf(found), (std::vector<std::wstring>{L"rainwater"}));
  EXPECT_EQ(store().GetWordsWithString(found, L"altw"), 0);
  EXPECT_EQ(store().FindSimilarWords(found, L"வாள்", 1.0), 1);
  EXPECT_EQ(wordsOf(found), (std::vector<std::wstring>{L"வால்"}));
}

}  // namespace
}  // namespace velmor::dictdata::testing
