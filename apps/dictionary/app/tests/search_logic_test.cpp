// The search behind the word list: words and the fuzzy fallback, the rows,
// the history, and the cache with one search at a time.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "apps/dictionary/app/model/SearchLogic.h"
#include "apps/dictionary/data/tests/dictionary_fixture.h"

namespace velmor::dictapp {
namespace {

using velmor::dictdata::testing::DictionaryTest;
using velmor::dictdata::testing::wordsOf;

class SearchLogicTest : public DictionaryTest {
 protected:
  void SetUp() override {
    DictionaryTest::SetUp();
    makeDictionary({{1, "Glossary"}}, {{"நிறம்", "colour", 1},
                                       {"நிறைவு", "fullness", 1},
                                       {"river", "ஆறு", 1},
                                       {"River", "நதி", 1},
                                       {"riverbank", "கரை", 1},
                                       {"அன்பு", "love", 1},
                                       {"வெற்றி", "victory", 1}});
  }
};

TEST_F(SearchLogicTest, WordsThenSimilarWordsOnlyWhenNothingMatchedAndALetterIsConfusable) {
  EXPECT_EQ(wordsOf(SearchWords(store(), L"riv")), (std::vector<std::wstring>{L"river", L"riverbank"}));
  EXPECT_EQ(wordsOf(SearchWords(store(), L"நிற")), (std::vector<std::wstring>{L"நிறம்", L"நிறைவு"}));
  // ர for ற: no word begins with it, the fuzzy search finds நிறம்.
  const std::vector<dictdata::DictionaryEntry> similar = SearchWords(store(), L"நிரம்");
  ASSERT_EQ(wordsOf(similar), (std::vector<std::wstring>{L"நிறம்"}));
  EXPECT_EQ(similar[0].definition, L"colour");  // whole rows
  // No confusable letter (க), nothing found: no fuzzy search.
  EXPECT_TRUE(SearchWords(store(), L"அன்பூ").empty());
  EXPECT_TRUE(SearchWords(store(), L"zzz").empty());
}

TEST(SearchRows, TheTypedTextEndsTheListUnlessARowEqualsIt) {
  const auto entries = [](std::vector<std::wstring> words) {
    std::vector<dictdata::DictionaryEntry> list;
    for (auto& word : words) list.push_back(dictdata::DictionaryEntry{0, word, L"", {}, false, 0});
    return list;
  };
  EXPECT_EQ(ListRows(entries({L"river", L"riverbank"}), L"riv"),
            (std::vector<std::wstring>{L"river", L"riverbank", L"riv"}));
  EXPECT_EQ(ListRows(entries({L"River", L"riverbank"}), L"river"), (std::vector<std::wstring>{L"River", L"riverbank"}));
  EXPECT_EQ(ListRows(entries({L"a", L"a"}), L"a"), (std::vector<std::wstring>{L"a", L"a"}));
  EXPECT_EQ(ListRows({}, L"zzz"), (std::vector<std::wstring>{L"zzz"}));
  EXPECT_EQ(ListRows({}, L""), (std::vector<std::wstring>{L""}));
}

TEST(SearchRows, OnlyTrailingAsciiSpaceIsTrimmed) {
  EXPECT_EQ(TrimTrailingSpace(L"word \t\r\n"), L"word");
  EXPECT_EQ(TrimTrailingSpace(L" word"), L" word");
  EXPECT_EQ(TrimTrailingSpace(L"   "), L"");
  EXPECT_EQ(TrimTrailingSpace(L"word\u00a0"), L"word\u00a0");
}

TEST_F(SearchLogicTest, HistoryShowsRecentWordsElseTheSamplesTheDictionaryHolds) {
  // Nothing viewed: the sample words present, in sample order.
  EXPECT_EQ(wordsOf(SearchHistory(store())), (std::vector<std::wstring>{L"அன்பு", L"வெற்றி"}));
  raw().exec("UPDATE dictionary SET viewed = '2025-01-01 10:00:00' WHERE word = 'river'");
  raw().exec("UPDATE dictionary SET viewed = '2025-01-02 10:00:00' WHERE word = 'நிறம்'");
  EXPECT_EQ(wordsOf(SearchHistory(store())), (std::vector<std::wstring>{L"நிறம்", L"river"}));
}

TEST_F(SearchLogicTest, AnswersAreCachedByTextAndOutdatedSearchesDoNotRun) {
  SearchState state;
  const std::uint64_t first = state.NewTicket();
  const std::uint64_t second = state.NewTicket();
  // A search replaced before its turn does not query the store at all.
  EXPECT_FALSE(state.Search(store(), L"riv", first).has_value());
  EXPECT_FALSE(state.Cached(L"riv").has_value());
  const auto found = state.Search(store(), L"riv", second);
  ASSERT_TRUE(found.has_value());
  EXPECT_EQ(wordsOf(*found), (std::vector<std::wstring>{L"river", L"riverbank"}));
  EXPECT_EQ(wordsOf(*state.Cached(L"riv")), wordsOf(*found));
  // An empty answer is cached too.
  ASSERT_TRUE(state.Search(store(), L"zzz", state.NewTicket()).has_value());
  ASSERT_TRUE(state.Cached(L"zzz").has_value());
  EXPECT_TRUE(state.Cached(L"zzz")->empty());
  EXPECT_EQ(state.CachedCount(), 2u);
  EXPECT_FALSE(state.Cached(L"riv ").has_value());

  // After the dictionaries changed, nothing earlier is kept: neither what
  // was cached nor the answer of a search begun before.
  const std::uint64_t before = state.NewTicket();
  state.ClearCache();
  EXPECT_EQ(state.CachedCount(), 0u);
  ASSERT_TRUE(state.Search(store(), L"river", before).has_value());
  EXPECT_FALSE(state.Cached(L"river").has_value());
  ASSERT_TRUE(state.Search(store(), L"river", state.NewTicket()).has_value());
  EXPECT_TRUE(state.Cached(L"river").has_value());
}

TEST_F(SearchLogicTest, SearchesTakeTurns) {
  SearchState state;
  // The fixture opens its store on first use: open it here, once, not in
  // every thread at the same moment.
  dictdata::DictionaryManager& dictionary = store();
  std::atomic<int> answered{0};
  std::vector<std::thread> threads;
  // Eight searches asked for before any has its turn.
  std::vector<std::uint64_t> tickets;
  for (int i = 0; i < 8; ++i) tickets.push_back(state.NewTicket());
  const std::uint64_t last = tickets.back();
  for (const std::uint64_t ticket : tickets) {
    threads.emplace_back([&, ticket] {
      if (state.Search(dictionary, L"ri", ticket)) ++answered;
    });
  }
  for (auto& thread : threads) thread.join();
  // Only the latest ticket is ever answered.
  EXPECT_EQ(answered.load(), 1);
  EXPECT_TRUE(state.Cached(L"ri").has_value());
  EXPECT_GT(last, 0u);
}

}  // namespace
}  // namespace velmor::dictapp
