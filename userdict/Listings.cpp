// The word-list editor's paged lists and the details of one word.
#include <sqlite3.h>

#include <cstdint>
#include <stdexcept>
#include <string>

#include "userdict/QuorinUserDictionary.h"
#include "userdict/SqliteStatement.h"

namespace velmor::userdict {

using velmor::userdict::Statement;

namespace {

struct Listing {
  const char* all;       // statement without a filter
  const char* filtered;  // statement with a LIKE prefix filter
  const char* prepareError;
  bool annotationRows;  // rows of (word, annotation) rather than (word, shortcut, annotation)
};

// A word has at most one annotation (its word_id is unique), so the page is
// cut from the words alone and only its rows are joined with their
// annotations: the rows skipped before a late page cost no look-up.
constexpr Listing kWords = {
    "SELECT w.word, w.shortcut, a.annotation FROM (SELECT id, word, shortcut FROM words WHERE keep < 2 AND emoji != 1 "
    "ORDER BY word LIMIT ? OFFSET ?) w LEFT JOIN annotations a ON w.id = a.word_id ORDER BY w.word;",
    "SELECT w.word, w.shortcut, a.annotation FROM (SELECT id, word, shortcut FROM words WHERE keep < 2 AND emoji != 1 "
    "AND word LIKE ? || '%' ORDER BY word LIMIT ? OFFSET ?) w LEFT JOIN annotations a ON w.id = a.word_id ORDER BY "
    "w.word;",
    "Failed to prepare getWords statement", false};

constexpr Listing kEmojis = {
    "SELECT w.word, w.shortcut, a.annotation FROM (SELECT id, word, shortcut FROM words WHERE emoji = 1 ORDER BY word "
    "LIMIT ? OFFSET ?) w LEFT JOIN annotations a ON w.id = a.word_id ORDER BY w.word;",
    "SELECT w.word, w.shortcut, a.annotation FROM (SELECT id, word, shortcut FROM words WHERE emoji = 1 AND word LIKE "
    "? || '%' ORDER BY word LIMIT ? OFFSET ?) w LEFT JOIN annotations a ON w.id = a.word_id ORDER BY w.word;",
    "Failed to prepare getEmojis statement", false};

constexpr Listing kAnnotations = {
    "SELECT w.word, a.annotation FROM words w JOIN annotations a ON w.id = a.word_id ORDER BY w.word LIMIT ? OFFSET "
    "?;",
    "SELECT w.word, a.annotation FROM words w JOIN annotations a ON w.id = a.word_id WHERE w.word LIKE ? || '%' ORDER "
    "BY w.word LIMIT ? OFFSET ?;",
    "Failed to prepare getAnnotations statement", true};

// word, then '#' and the annotation when there is one, then '|' and the
// shortcut (empty when there is none).
std::wstring wordDisplayText(const Statement& row) {
  std::wstring text = getSqliteTextAsWstring(row.get(), 0);
  const std::wstring annotation = getSqliteTextAsWstring(row.get(), 2);
  if (!annotation.empty()) text += L'#' + annotation;
  return text + L'|' + getSqliteTextAsWstring(row.get(), 1);
}

std::vector<std::wstring> listPage(sqlite3* db, const Listing& listing, int rowsPerPage, int page, bool& hasMore,
                                   const std::wstring& filter) {
  Statement select(db, filter.empty() ? listing.all : listing.filtered);
  if (!select.ok()) throw std::runtime_error(listing.prepareError);
  int index = 1;
  if (!filter.empty()) select.bindWide(index++, filter);
  // One row more than a page tells whether a next page exists.
  const std::int64_t rows = rowsPerPage > 0 ? rowsPerPage : 0;
  select.bindInt64(index++, rows + 1);
  select.bindInt64(index, rows * (static_cast<std::int64_t>(page) - 1));

  std::vector<std::wstring> texts;
  std::int64_t seen = 0;
  while (select.step() == SQLITE_ROW) {
    if (++seen > rows) continue;
    texts.push_back(listing.annotationRows
                        ? getSqliteTextAsWstring(select.get(), 0) + L'#' + getSqliteTextAsWstring(select.get(), 1)
                        : wordDisplayText(select));
  }
  hasMore = seen > rows;
  return texts;
}

}  // namespace

std::vector<std::wstring> QuorinUserDictionary::getWords(int rowsPerPage, int page, bool& hasMore,
                                                         const std::wstring& filter) {
  auto guard = lock();
  return listPage(m_db, kWords, rowsPerPage, page, hasMore, filter);
}

std::vector<std::wstring> QuorinUserDictionary::getEmojis(int rowsPerPage, int page, bool& hasMore,
                                                          const std::wstring& filter) {
  auto guard = lock();
  return listPage(m_db, kEmojis, rowsPerPage, page, hasMore, filter);
}

std::vector<std::wstring> QuorinUserDictionary::getAnnotations(int rowsPerPage, int page, bool& hasMore,
                                                               const std::wstring& filter) {
  auto guard = lock();
  return listPage(m_db, kAnnotations, rowsPerPage, page, hasMore, filter);
}

std::wstring QuorinUserDictionary::getWordDetails(const std::wstring& word) {
  auto guard = lock();
  Statement select(m_db,
                   "SELECT w.word, w.shortcut, a.annotation FROM words w LEFT JOIN annotations a ON w.id = a.word_id "
                   "WHERE w.word = ?;");
  if (!select.ok()) throw std::runtime_error("Failed to prepare getWordDetails statement");
  select.bindWide(1, word);
  if (select.step() != SQLITE_ROW) return L"WordNotFound";
  return wordDisplayText(select);
}

}  // namespace velmor::userdict
