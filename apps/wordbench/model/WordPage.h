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
};

// The rows of `page` (1-based) of the list type, `rowsPerPage` to a page
// (at least 1), words beginning with `filter` only (all for an empty
// filter). The blacklist comes whole and unfiltered on every page (one page
// of it, whatever the page size); an unknown
// type gives no rows and a total of 0. Raises the store's errors.
PageResult ReadPage(userdict::QuorinUserDictionary& store, int type, int rowsPerPage, int page,
                    const std::wstring& filter);

}  // namespace velmor::wordbench
