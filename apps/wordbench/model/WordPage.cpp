#include "apps/wordbench/model/WordPage.h"

#include "apps/wordbench/model/ListTypes.h"
#include "userdict/QuorinUserDictionary.h"

namespace velmor::wordbench {

namespace {

PageRow RowOf(const std::wstring& text) {
  const userdict::WordDetailsCpp details = userdict::parseWordDetails(text);
  return {details.word, details.annotation.value_or(std::wstring()), details.shortcut.value_or(std::wstring())};
}

}  // namespace

PageResult ReadPage(userdict::QuorinUserDictionary& store, int type, int rowsPerPage, int page,
                    const std::wstring& filter) {
  PageResult result;
  const int rows = rowsPerPage < 1 ? 1 : rowsPerPage;
  std::vector<std::wstring> texts;
  switch (type) {
    case kWordsList:
      texts = store.getWords(rows, page, result.hasMore, filter);
      result.total = store.getListedWordCount();
      break;
    case kAnnotationsList:
      texts = store.getAnnotations(rows, page, result.hasMore, filter);
      result.total = store.getAnnotationCount();
      break;
    case kEmojisList:
      texts = store.getEmojis(rows, page, result.hasMore, filter);
      result.total = store.getEmojiCount();
      break;
    case kBlacklistList:
      // Entries are bare texts (a trailing '*' marks a prefix entry).
      for (std::wstring& entry : store.getBlacklistedWords()) result.rows.push_back({std::move(entry), {}, {}});
      result.total = static_cast<int>(result.rows.size());
      break;
    default:
      break;
  }
  result.rows.reserve(result.rows.size() + texts.size());
  for (const std::wstring& text : texts) result.rows.push_back(RowOf(text));
  // The blacklist is one page, however many rows a page has.
  result.pageCount = type == kBlacklistList ? 1 : PageCountFor(result.total, rows);
  return result;
}

}  // namespace velmor::wordbench
