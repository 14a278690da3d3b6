/*
 * Reads one page of a list from the store into rows of plain texts, together with the total, the
 * page count and the status line made from them. The word, annotation and emoji lists share one
 * path: the store reads the page and the total is asked for separately. The blacklist is loaded
 * whole as a single page and takes no filter. ReadPageWithin adds a second read when the requested
 * page lies past the end.
 */
#include "apps/wordbench/model/WordPage.h"

#include "apps/wordbench/model/ListTypes.h"
#include "userdict/QuorinUserDictionary.h"

namespace velmor::wordbench {

namespace {

PageRow RowOf(userdict::WordDetailsCpp fields) {
  // An absent annotation or shortcut becomes an empty cell.
  return {std::move(fields.word), fields.annotation.value_or(std::wstring()), fields.shortcut.value_or(std::wstring())};
}

}  // namespace

PageResult ReadPage(userdict::QuorinUserDictionary& store, int type, int rowsPerPage, int page,
                    const std::wstring& filter) {
  PageResult result;
  result.page = page;
  // The same corrected value goes to the store's query and to the page count, so the two agree on
  // the page size.
  const int rows = rowsPerPage < 1 ? 1 : rowsPerPage;
  std::vector<userdict::WordDetailsCpp> fields;
  switch (type) {
    case kWordsList:
      fields = store.getWordRows(rows, page, result.hasMore, filter);
      // The total must count what the rows were chosen from: the whole list without a filter, only
      // the matching rows with one.
      result.total = filter.empty() ? store.getListedWordCount() : store.countWordRows(filter);
      break;
    case kAnnotationsList:
      fields = store.getAnnotationRows(rows, page, result.hasMore, filter);
      result.total = filter.empty() ? store.getAnnotationCount() : store.countAnnotationRows(filter);
      break;
    case kEmojisList:
      fields = store.getEmojiRows(rows, page, result.hasMore, filter);
      result.total = filter.empty() ? store.getEmojiCount() : store.countEmojiRows(filter);
      break;
    case kBlacklistList:
      // Entries are bare texts (a trailing '*' marks a prefix entry).
      for (std::wstring& entry : store.getBlacklistedWords()) result.rows.push_back({std::move(entry), {}, {}});
      result.total = static_cast<int>(result.rows.size());
      // Recorded so that StatusTextFor can tell the user why the filter has no effect.
      result.filterIgnored = !filter.empty();
      break;
    default:
      break;
  }
  // The fields as stored, each in its own cell: a word, shortcut or
  // annotation holding '#' or '|' is shown as it is.
  result.rows.reserve(result.rows.size() + fields.size());
  for (userdict::WordDetailsCpp& row : fields) result.rows.push_back(RowOf(std::move(row)));
  // The blacklist is one page, however many rows a page has.
  result.pageCount = type == kBlacklistList ? 1 : PageCountFor(result.total, rows);
  return result;
}

PageResult ReadPageWithin(userdict::QuorinUserDictionary& store, int type, int rowsPerPage, int page,
                          const std::wstring& filter, PastLastPage pastLast) {
  PageResult result = ReadPage(store, type, rowsPerPage, page, filter);
  if (result.page <= result.pageCount) return result;
  // If page 5 is asked for and only 3 remain, this reads page 1 or page 3, as the caller chose.
  // The page count is at least 1, so there is always a page to ask for, even when the list is
  // empty. This second result is returned without another check.
  return ReadPage(store, type, rowsPerPage, pastLast == PastLastPage::ToFirst ? 1 : result.pageCount, filter);
}

std::wstring StatusTextFor(const PageResult& page) {
  // The first number is the rows on this page, the second the total across all pages.
  std::wstring text = L"Showing " + std::to_wstring(page.rows.size()) + L" items of " + std::to_wstring(page.total);
  if (page.filterIgnored) text += L" (the filter does not apply to the Blacklist)";
  return text;
}

}  // namespace velmor::wordbench
