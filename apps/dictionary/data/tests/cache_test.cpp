// The rendered-entry cache: storing, reading and ageing out pages per word.
#include "apps/dictionary/data/tests/dictionary_fixture.h"
#include "testing/captured_log.h"

namespace velmor::dictdata::testing {
namespace {

// "River" and "river" differ only in case and belong to different dictionaries, so one call for
// either spelling should reach two rows.
class CacheTest : public DictionaryTest {
 protected:
  void SetUp() override {
    DictionaryTest::SetUp();
    makeDictionary({{1, "One"}, {2, "Two"}},
                   {{"River", "ஆறு", 1}, {"river", "நதி", 2}, {"மலை", "mountain", 1}, {"sea", "கடல்", 2}});
  }
  // Reads the stamp of the word's first row only. The word goes into the SQL as it is, so it must
  // not contain a single quote.
  std::string updatedOf(const std::string& word) {
    return raw().text("SELECT updated FROM dictionary WHERE word = '" + word + "' ORDER BY id LIMIT 1");
  }
};

TEST_F(CacheTest, PagesAreStoredForEveryRowOfTheWord) {
  DictionaryManager& dictionary = store();
  EXPECT_TRUE(dictionary.SetFormattedDefinitionForWord(L"river", L"<p>ஆறு, நதி</p>"));
  EXPECT_EQ(raw().integer("SELECT COUNT(*) FROM dictionary WHERE formatted = '<p>ஆறு, நதி</p>'"), 2);
  EXPECT_EQ(dictionary.GetFormattedDefinitionForWord(L"RIVER"), L"<p>ஆறு, நதி</p>");
  // The two kinds of page are kept apart: storing a definition page leaves the Sorkuvai page
  // empty.
  EXPECT_EQ(dictionary.GetFormattedSorkuvaiForWord(L"river"), L"");
  EXPECT_NE(updatedOf("River"), "<null>");
  EXPECT_EQ(updatedOf("sea"), "<null>");

  EXPECT_TRUE(dictionary.SetFormattedSorkuvaiForWord(L"மலை", L"<h1>மலை</h1>"));
  EXPECT_EQ(dictionary.GetFormattedSorkuvaiForWord(L"மலை"), L"<h1>மலை</h1>");

  // A word without rows cannot be cached.
  EXPECT_TRUE(dictionary.SetFormattedDefinitionForWord(L"cloud", L"<p/>"));
  // Storing returned true although no row was updated, so only reading back shows that nothing was
  // kept.
  EXPECT_EQ(dictionary.GetFormattedDefinitionForWord(L"cloud"), L"");
}

TEST_F(CacheTest, CleanUpClearsPagesOlderThanTheCutOff) {
  DictionaryManager& dictionary = store();
  dictionary.SetFormattedDefinitionForWord(L"river", L"old");
  dictionary.SetFormattedSorkuvaiForWord(L"sea", L"recent");
  dictionary.SetFormattedDefinitionForWord(L"மலை", L"now");
  // Back-dating the stamps through the raw connection ages the pages without waiting. An age of 1
  // must put the cut-off between these two: 3 days old is cleared, 2 hours old is kept.
  raw().exec("UPDATE dictionary SET updated = datetime('now', '-3 days') WHERE word = 'river'");
  raw().exec("UPDATE dictionary SET updated = datetime('now', '-2 hours') WHERE word = 'sea'");

  velmor::testing::CapturedLog out(true);
  EXPECT_TRUE(dictionary.CleanUpCachedFormattedData(1));
  // Rows are counted, not words: both spellings of "river" were cleared.
  EXPECT_EQ(out.Notes(), "Cleaned up cached data for 2 entries.\n");
  EXPECT_EQ(dictionary.GetFormattedDefinitionForWord(L"river"), L"");
  EXPECT_NE(updatedOf("River"), "<null>");  // the stamp stays
  EXPECT_EQ(dictionary.GetFormattedSorkuvaiForWord(L"sea"), L"recent");

  // A negative age makes no cut-off: nothing is cleared.
  velmor::testing::CapturedLog none(true);
  EXPECT_TRUE(dictionary.CleanUpCachedFormattedData(-2));
  EXPECT_EQ(none.Notes(), "Cleaned up cached data for 0 entries.\n");

  // 0 clears everything stamped up to the current second, a page stored a
  // moment ago included.
  raw().exec("UPDATE dictionary SET updated = datetime('now', '-1 seconds') WHERE word = 'sea'");
  dictionary.SetFormattedDefinitionForWord(L"river", L"just stored");
  // A stamp in the future stays beyond the cut-off even if the clock moves to the next second
  // before the clean-up, so this page shows that 0 still compares stamps and does not simply clear
  // everything.
  raw().exec("UPDATE dictionary SET updated = datetime('now', '+5 seconds') WHERE word = 'மலை'");
  velmor::testing::CapturedLog all(true);
  EXPECT_TRUE(dictionary.CleanUpCachedFormattedData(0));
  all.Notes();
  EXPECT_EQ(dictionary.GetFormattedSorkuvaiForWord(L"sea"), L"");
  EXPECT_EQ(dictionary.GetFormattedDefinitionForWord(L"river"), L"");
  EXPECT_EQ(dictionary.GetFormattedDefinitionForWord(L"மலை"), L"now");
}

}  // namespace
}  // namespace velmor::dictdata::testing
