// One page of one of the editor's lists, read from the user dictionary.
#pragma once

#include <string>
#include <vector>

namespace velmor::userdict {
class QuorinUserDictionary;
}

namespace velmor::wordbench {

// One row of the list: a missing part is an empty cell.
struct PageRow {
  std::wstring word;
  std::wstring annotation;
  std::wstring shortcut;
  bool operator==(const PageRow&) const = default;
};

struct PageResult {
  std::vector<PageRow> rows;
  int total = 0;         // the entries of the list type that the filter lets through
  bool hasMore = false;  // a later page holds more rows
  int pageCount = 1;
  int page = 1;                // the page the rows are from (1-based)
  bool filterIgnored = false;  // a filter was given to a list that takes none
};

// The rows of `page` (1-based) of the list type, `rowsPerPage` to a page
// (at least 1), words beginning with `filter` only (all for an empty
// filter). The blacklist comes whole and unfiltered on every page (one page
// of it, whatever the page size); an unknown
// type gives no rows and a total of 0. Raises the store's errors.
PageResult ReadPage(userdict::QuorinUserDictionary& store, int type, int rowsPerPage, int page,
                    const std::wstring& filter);

// Where a page past the last page of its list is moved to.
enum class PastLastPage { ToFirst, ToLast };

// The page as ReadPage reads it, or, when `page` lies past the list's last
// page (the list shrank, or its pages grew longer), the list's first or last
// page: never an empty page of a list that has rows.
PageResult ReadPageWithin(userdict::QuorinUserDictionary& store, int type, int rowsPerPage, int page,
                          const std::wstring& filter, PastLastPage pastLast);

// The status bar's text: "Showing <rows> items of <total>", and a word that
// the filter was not applied when the list takes none.
std::wstring StatusTextFor(const PageResult& page);

}  // namespace velmor::wordbench
