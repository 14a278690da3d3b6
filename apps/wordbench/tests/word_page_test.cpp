/*
 * Checks how a list of the store is cut into pages. ReadPage takes a list type, the rows per page,
 * a page number counted from 1 and a filter, and gives back the rows with the total, the page
 * count and whether more follows. ReadPageWithin does the same but moves a page number past the
 * end back onto the list, and StatusTextFor turns a result into the status line. The expected
 * totals are exact, so they hold only if each test starts with an empty store.
 */
#include <gtest/gtest.h>

#include "apps/wordbench/model/ListTypes.h"
#include "apps/wordbench/model/WordPage.h"
#include "apps/wordbench/tests/store_test_support.h"

namespace velmor::wordbench::testing {
namespace {

using wordbench::PageResult;
using wordbench::PageRow;
using wordbench::PastLastPage;
using wordbench::ReadPage;
using wordbench::ReadPageWithin;
using wordbench::StatusTextFor;

using WordPages = StoreTest;

TEST_F(WordPages, ExactlyOnePageThenOneWordMore) {
  const std::vector<std::wstring> words = TamilWords(101);
  // Holds back the last of the 101 words, so exactly 100 are stored; adding it later shows the
  // step from one page to two.
  AddWords(m_store, {words.begin(), words.end() - 1});
  PageResult page = ReadPage(m_store, 0, 100, 1, L"");
  EXPECT_EQ(page.rows.size(), 100u);
  EXPECT_EQ(page.total, 100);
  EXPECT_EQ(page.pageCount, 1);
  // A full page does not by itself mean that more follows: here 100 rows are the whole list.
  EXPECT_FALSE(page.hasMore);

  AddWords(m_store, {words.back()});
  page = ReadPage(m_store, 0, 100, 1, L"");
  EXPECT_EQ(page.rows.size(), 100u);
  EXPECT_EQ(page.total, 101);
  EXPECT_EQ(page.pageCount, 2);
  EXPECT_TRUE(page.hasMore);
  page = ReadPage(m_store, 0, 100, 2, L"");
  ASSERT_EQ(page.rows.size(), 1u);
  // The word added last is listed last, so TamilWords come in the order of the listing. The page
  // cases further down depend on this when they expect words[40] or words[60].
  EXPECT_EQ(page.rows[0], (PageRow{words.back(), L"", L""}));
  EXPECT_FALSE(page.hasMore);
}

TEST_F(WordPages, RowsCarryAnnotationAndShortcutAndTheFilterKeepsTheTotal) {
  ASSERT_GT(m_store.addWord(L"அம்மா", W("அம"), userdict::kKeepUser, 0, W("mother"), 0), 0);
  ASSERT_GT(m_store.addWord(L"அப்பா", std::nullopt, userdict::kKeepUser, 0, std::nullopt, 0), 0);
  ASSERT_GT(m_store.addWord(L"வீடு", std::nullopt, userdict::kKeepUser, 0, W("house"), 0), 0);
  const PageResult page = ReadPage(m_store, 0, 10, 1, L"அ");
  // Sorted by word and not by insertion: அம்மா was added first, but ப comes before ம. A row holds
  // word, annotation and shortcut, with empty text where the store has none.
  EXPECT_EQ(page.rows, (std::vector<PageRow>{{L"அப்பா", L"", L""}, {L"அம்மா", L"mother", L"அம"}}));
  EXPECT_EQ(page.total, 2);  // the words the filter lets through
  EXPECT_EQ(page.pageCount, 1);
  EXPECT_EQ(ReadPage(m_store, 0, 10, 1, L"").total, 3);
  // The page holds one row, yet the total is 3: it counts the matches, not the rows returned.
  EXPECT_EQ(ReadPage(m_store, 0, 1, 1, L"%").total, 3);  // LIKE's wildcard, as the listing
  EXPECT_EQ(ReadPage(m_store, 0, 10, 1, L"இ").total, 0);
  EXPECT_EQ(ReadPage(m_store, 1, 10, 1, W("வீ")).total, 1);

  const PageResult annotations = ReadPage(m_store, 1, 10, 1, L"");
  // அப்பா has no note and is not listed. The shortcut stays empty on this list even where one is
  // stored, as for அம்மா.
  EXPECT_EQ(annotations.rows, (std::vector<PageRow>{{L"அம்மா", L"mother", L""}, {L"வீடு", L"house", L""}}));
  EXPECT_EQ(annotations.total, 2);
}

// A word, shortcut or annotation holding '#' or '|' comes in its own field.
TEST_F(WordPages, FieldsHoldingSeparatorsComeAsStored) {
  ASSERT_GT(m_store.addWord(L"C#", W("சி"), userdict::kKeepUser, 0, std::nullopt, 0), 0);
  // Joined as word#note|shortcut this entry would read x|y#a#b|எ, which cannot be split back with
  // certainty, so a page has to carry the fields separately.
  ASSERT_GT(m_store.addWord(L"x|y", W("எ"), userdict::kKeepUser, 0, W("a#b"), 0), 0);
  ASSERT_GT(m_store.addWord(W("அம்மா"), W("அம"), userdict::kKeepUser, 0, W("mother|mom"), 0), 0);
  EXPECT_EQ(
      ReadPage(m_store, 0, 10, 1, L"").rows,
      (std::vector<PageRow>{{L"C#", L"", W("சி")}, {L"x|y", L"a#b", W("எ")}, {W("அம்மா"), W("mother|mom"), W("அம")}}));
  EXPECT_EQ(ReadPage(m_store, 1, 10, 1, L"").rows,
            (std::vector<PageRow>{{L"x|y", L"a#b", L""}, {W("அம்மா"), W("mother|mom"), L""}}));
}

TEST_F(WordPages, ProtectedEmojiDoNotMakeTheWordsTotalWrong) {
  AddWords(m_store, TamilWords(3));
  // The last argument marks an emoji with 1 and a word with 0.
  ASSERT_GT(m_store.addWord(L"😀", W("சிரி"), userdict::kKeepUser, 0, std::nullopt, 1), 0);
  ASSERT_GT(m_store.addWord(L"😂", W("அழு"), userdict::kKeepProtected, 0, std::nullopt, 1), 0);
  ASSERT_GT(m_store.addWord(L"இலை", std::nullopt, userdict::kKeepProtected, 0, W("leaf"), 0), 0);
  // Six entries are stored but only three count: the emoji have a list of their own, and the
  // protected word இலை is left out.
  EXPECT_EQ(ReadPage(m_store, 0, 10, 1, L"").total, 3);
  const PageResult emoji = ReadPage(m_store, 2, 10, 1, L"");
  // On the emoji list a protected entry does count, and it is listed beside the user's own.
  EXPECT_EQ(emoji.total, 2);
  EXPECT_EQ(emoji.rows, (std::vector<PageRow>{{L"😀", L"", L"சிரி"}, {L"😂", L"", L"அழு"}}));
}

TEST_F(WordPages, BlacklistComesWholeOnEveryPage) {
  for (const std::wstring& entry : {W("முட்டாள்*"), W("சனியன்"), W("பொறுக்கி")}) {
    ASSERT_EQ(m_store.addToBlacklist(entry), userdict::kBlacklistStored);
  }
  for (int page : {1, 3}) {
    // One row a page, page 3 and a filter that fits only சனியன் would each cut the result; the
    // blacklist ignores all of them and reports a single page.
    const PageResult result = ReadPage(m_store, 3, 1, page, W("ச"));
    EXPECT_EQ(result.rows.size(), 3u);
    EXPECT_EQ(result.total, 3);
    EXPECT_FALSE(result.hasMore);
    EXPECT_EQ(result.pageCount, 1);
  }
}

// A page past the last one (pages made longer, or rows deleted) is moved
// onto the list: to its first or its last page, as the caller asks.
TEST_F(WordPages, APagePastTheLastIsMovedOntoTheList) {
  const std::vector<std::wstring> words = TamilWords(62);
  AddWords(m_store, words);
  // rows and page are what is asked for; shown, count and first describe the page that comes back.
  // The 62 words make three pages of 30 (30, 30 and 2) or four of 20 (20, 20, 20 and 2). Page 3
  // therefore starts at index 60 with 30 a page, and at index 40 with 20 a page.
  const struct {
    int rows, page;
    PastLastPage pastLast;
    int shown, pageCount;
    size_t count;
    std::wstring first;
  } cases[] = {
      {100, 3, PastLastPage::ToFirst, 1, 1, 62, words[0]},  // 20 a page, then 100
      {100, 3, PastLastPage::ToLast, 1, 1, 62, words[0]},   // one page: first and last
      {30, 5, PastLastPage::ToFirst, 1, 3, 30, words[0]},   // 10 a page, then 30
      {30, 5, PastLastPage::ToLast, 3, 3, 2, words[60]},    // the last rows deleted
      {20, 4, PastLastPage::ToFirst, 4, 4, 2, words[60]},   // on the list: left as it is
      {20, 3, PastLastPage::ToLast, 3, 4, 20, words[40]},   // likewise
  };
  for (const auto& c : cases) {
    const PageResult page = ReadPageWithin(m_store, kWordsList, c.rows, c.page, L"", c.pastLast);
    const std::string label = std::to_string(c.rows) + " a page, page " + std::to_string(c.page);
    EXPECT_EQ(page.page, c.shown) << label;
    EXPECT_EQ(page.pageCount, c.pageCount) << label;
    EXPECT_EQ(page.total, 62) << label;
    // Fatal, because front() below needs at least one row.
    ASSERT_EQ(page.rows.size(), c.count) << label;
    EXPECT_EQ(page.rows.front().word, c.first) << label;
    EXPECT_EQ(page.hasMore, c.shown < c.pageCount) << label;
  }
  // A filter that lets fewer words through, and a list with no rows.
  const std::wstring prefix = words[61].substr(0, 2);
  // The prefix is taken from a stored word, so at least one row matches. It has to match no more
  // than 20 words, or the last page would not be page 1.
  const PageResult filtered = ReadPageWithin(m_store, kWordsList, 20, 3, prefix, PastLastPage::ToLast);
  EXPECT_EQ(filtered.page, 1);
  EXPECT_FALSE(filtered.rows.empty());
  // An empty list still has one page, where rounding up 0 / 20 would give none.
  const PageResult none = ReadPageWithin(m_store, kEmojisList, 20, 3, L"", PastLastPage::ToLast);
  EXPECT_EQ(none.page, 1);
  EXPECT_EQ(none.pageCount, 1);
  EXPECT_TRUE(none.rows.empty());
}

// The blacklist is listed whole: a filter given with it is said not to apply.
TEST_F(WordPages, TheStatusSaysWhenTheFilterDoesNotApply) {
  AddWords(m_store, TamilWords(3));
  ASSERT_EQ(m_store.addToBlacklist(W("சனியன்")), userdict::kBlacklistStored);
  ASSERT_EQ(m_store.addToBlacklist(W("பொறுக்கி")), userdict::kBlacklistStored);
  EXPECT_EQ(StatusTextFor(ReadPage(m_store, kBlacklistList, 100, 1, W("ச"))),
            L"Showing 2 items of 2 (the filter does not apply to the Blacklist)");
  EXPECT_EQ(StatusTextFor(ReadPage(m_store, kBlacklistList, 100, 1, L"")), L"Showing 2 items of 2");
  // The first number is the rows on this page, the second the total.
  EXPECT_EQ(StatusTextFor(ReadPage(m_store, kWordsList, 2, 1, L"")), L"Showing 2 items of 3");
  // On the words list the filter does apply, so an empty result comes without the remark.
  EXPECT_EQ(StatusTextFor(ReadPage(m_store, kWordsList, 100, 1, W("ஸ"))), L"Showing 0 items of 0");
}

TEST_F(WordPages, NoTypeAndBadPageSizes) {
  AddWords(m_store, TamilWords(5));
  // -1 is no list type: the result is an empty page, not an error.
  const PageResult none = ReadPage(m_store, -1, 100, 1, L"");
  EXPECT_TRUE(none.rows.empty());
  EXPECT_EQ(none.total, 0);
  EXPECT_EQ(none.pageCount, 1);
  // A page size below 1 pages by one row.
  const PageResult one = ReadPage(m_store, 0, 0, 2, L"");
  ASSERT_EQ(one.rows.size(), 1u);
  // Size 0 is read as 1, so page 2 holds the second word, index 1, and five words make five pages.
  // This relies on TamilWords giving the same words for the same count.
  EXPECT_EQ(one.rows[0].word, TamilWords(5)[1]);
  EXPECT_EQ(one.pageCount, 5);
}

}  // namespace
}  // namespace velmor::wordbench::testing
