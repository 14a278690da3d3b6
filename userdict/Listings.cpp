// The word-list editor's paged lists and the details of one word.
#include <sqlite3.h>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

#include "userdict/QuorinUserDictionary.h"
#include "userdict/SqliteStatement.h"

namespace velmor::userdict {

using velmor::userdict::Statement;

namespace {

// One list as data, so that listPage and countRows serve all three. Parameters are bound by
// position: all takes limit and offset, filtered takes the filter before them, and countRows takes
// the filter alone. The condition in countRows must match the one in filtered, or the total would
// disagree with the pages.
struct Listing {
  const char* all;       // statement without a filter
  const char* filtered;  // statement with a LIKE prefix filter
  const char* prepareError;
  bool annotationRows;    // rows of (word, annotation) rather than (word, shortcut, annotation)
  const char* countRows;  // the number of rows with the filter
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
    "Failed to prepare getWords statement", false,
    "SELECT COUNT(*) FROM words WHERE keep < 2 AND emoji != 1 AND word LIKE ? || '%';"};

// Unlike the words list, this one does not test keep, so an emoji row is listed whatever its keep
// value.
constexpr Listing kEmojis = {
    "SELECT w.word, w.shortcut, a.annotation FROM (SELECT id, word, shortcut FROM words WHERE emoji = 1 ORDER BY word "
    "LIMIT ? OFFSET ?) w LEFT JOIN annotations a ON w.id = a.word_id ORDER BY w.word;",
    "SELECT w.word, w.shortcut, a.annotation FROM (SELECT id, word, shortcut FROM words WHERE emoji = 1 AND word LIKE "
    "? || '%' ORDER BY word LIMIT ? OFFSET ?) w LEFT JOIN annotations a ON w.id = a.word_id ORDER BY w.word;",
    "Failed to prepare getEmojis statement", false,
    "SELECT COUNT(*) FROM words WHERE emoji = 1 AND word LIKE ? || '%';"};

// The inner join drops words without an annotation, so the page has to be cut after the join;
// cutting the words first would leave pages short. Neither keep nor emoji is tested, so annotated
// emojis appear here too.
constexpr Listing kAnnotations = {
    "SELECT w.word, a.annotation FROM words w JOIN annotations a ON w.id = a.word_id ORDER BY w.word LIMIT ? OFFSET "
    "?;",
    "SELECT w.word, a.annotation FROM words w JOIN annotations a ON w.id = a.word_id WHERE w.word LIKE ? || '%' ORDER "
    "BY w.word LIMIT ? OFFSET ?;",
    "Failed to prepare getAnnotations statement", true,
    "SELECT COUNT(*) FROM words w JOIN annotations a ON w.id = a.word_id WHERE w.word LIKE ? || '%';"};

// The row's fields as stored: a NULL or empty shortcut or annotation is
// absent.
WordDetailsCpp rowFields(const Statement& row, bool annotationRows) {
  auto present = [](std::wstring text) {
    return text.empty() ? std::nullopt : std::optional<std::wstring>(std::move(text));
  };
  WordDetailsCpp fields;
  fields.word = getSqliteTextAsWstring(row.get(), 0);
  // Column 1 is the annotation in two-column rows but the shortcut in three-column ones, so the
  // flag must match the statement's select list. In annotation rows the shortcut stays absent.
  if (annotationRows) {
    fields.annotation = present(getSqliteTextAsWstring(row.get(), 1));
  } else {
    fields.shortcut = present(getSqliteTextAsWstring(row.get(), 1));
    fields.annotation = present(getSqliteTextAsWstring(row.get(), 2));
  }
  return fields;
}

// word, then '#' and the annotation when there is one, then '|' and the
// shortcut (empty when there is none).
std::wstring wordDisplayText(const WordDetailsCpp& fields) {
  // For word w, annotation a and shortcut s this gives "w#a|s"; with neither it gives "w|".
  std::wstring text = fields.word;
  if (fields.annotation) text += L'#' + *fields.annotation;
  return text + L'|' + fields.shortcut.value_or(std::wstring());
}

// Reads one page, counted from 1, under the lock its caller holds. With 20 rows a page, page 3
// asks for LIMIT 21 OFFSET 40: rows 41 to 60 are returned, and a 61st only sets hasMore.
std::vector<WordDetailsCpp> listPage(sqlite3* db, const Listing& listing, int rowsPerPage, int page, bool& hasMore,
                                     const std::wstring& filter) {
  Statement select(db, filter.empty() ? listing.all : listing.filtered);
  if (!select.ok()) throw std::runtime_error(listing.prepareError);
  // A filter takes parameter 1 and moves limit and offset to 2 and 3; without one they are 1 and
  // 2. The test below must stay the same as the one that chose the statement.
  int index = 1;
  if (!filter.empty()) select.bindWide(index++, filter);
  // One row more than a page tells whether a next page exists.
  const std::int64_t rows = rowsPerPage > 0 ? rowsPerPage : 0;
  select.bindInt64(index++, rows + 1);
  // The product is taken in 64 bits, since a large page number times the page size could overflow
  // an int.
  select.bindInt64(index, rows * (static_cast<std::int64_t>(page) - 1));

  std::vector<WordDetailsCpp> fields;
  std::int64_t seen = 0;
  while (select.step() == SQLITE_ROW) {
    // The extra row is counted but not stored. With a page size of 0 or less, rows is 0, so
    // nothing is returned and hasMore tells whether any row matches.
    if (++seen > rows) continue;
    fields.push_back(rowFields(select, listing.annotationRows));
  }
  hasMore = seen > rows;
  return fields;
}

// Runs under the caller's lock. The filter is bound even when empty, as a Listing has just one
// counting statement.
int countRows(sqlite3* db, const Listing& listing, const std::wstring& filter) {
  Statement count(db, listing.countRows);
  if (!count.ok()) throw std::runtime_error(std::string("Failed to prepare the count of rows: ") + dbMessage(db));
  count.bindWide(1, filter);
  const int rc = count.step();
  // A COUNT without GROUP BY yields one row even when nothing matches, so any other result is a
  // failure.
  if (rc != SQLITE_ROW) throw std::runtime_error("Failed to count the rows: " + count.message());
  return count.columnInt(0);
}

// The display texts of a page (the annotations list's rows are word, '#',
// annotation).
std::vector<std::wstring> displayTexts(const std::vector<WordDetailsCpp>& rows, bool annotationRows) {
  std::vector<std::wstring> texts;
  texts.reserve(rows.size());
  for (const WordDetailsCpp& row : rows) {
    texts.push_back(annotationRows ? row.word + L'#' + row.annotation.value_or(std::wstring()) : wordDisplayText(row));
  }
  return texts;
}

}  // namespace

// Takes no lock itself: getWordRows holds it for the query alone, and the texts are put together
// after its release.
std::vector<std::wstring> QuorinUserDictionary::getWords(int rowsPerPage, int page, bool& hasMore,
                                                         const std::wstring& filter) {
  return displayTexts(getWordRows(rowsPerPage, page, hasMore, filter), false);
}

std::vector<std::wstring> QuorinUserDictionary::getEmojis(int rowsPerPage, int page, bool& hasMore,
                                                          const std::wstring& filter) {
  return displayTexts(getEmojiRows(rowsPerPage, page, hasMore, filter), false);
}

std::vector<std::wstring> QuorinUserDictionary::getAnnotations(int rowsPerPage, int page, bool& hasMore,
                                                               const std::wstring& filter) {
  return displayTexts(getAnnotationRows(rowsPerPage, page, hasMore, filter), true);
}

std::vector<WordDetailsCpp> QuorinUserDictionary::getWordRows(int rowsPerPage, int page, bool& hasMore,
                                                              const std::wstring& filter) {
  auto guard = lock();
  return listPage(m_db, kWords, rowsPerPage, page, hasMore, filter);
}

std::vector<WordDetailsCpp> QuorinUserDictionary::getEmojiRows(int rowsPerPage, int page, bool& hasMore,
                                                               const std::wstring& filter) {
  auto guard = lock();
  return listPage(m_db, kEmojis, rowsPerPage, page, hasMore, filter);
}

std::vector<WordDetailsCpp> QuorinUserDictionary::getAnnotationRows(int rowsPerPage, int page, bool& hasMore,
                                                                    const std::wstring& filter) {
  auto guard = lock();
  return listPage(m_db, kAnnotations, rowsPerPage, page, hasMore, filter);
}

// Locks separately from getWordRows, so a write between the two calls can make the total differ
// from the page already read.
int QuorinUserDictionary::countWordRows(const std::wstring& filter) {
  auto guard = lock();
  return countRows(m_db, kWords, filter);
}

int QuorinUserDictionary::countEmojiRows(const std::wstring& filter) {
  auto guard = lock();
  return countRows(m_db, kEmojis, filter);
}

int QuorinUserDictionary::countAnnotationRows(const std::wstring& filter) {
  auto guard = lock();
  return countRows(m_db, kAnnotations, filter);
}

std::wstring QuorinUserDictionary::getWordDetails(const std::wstring& word) {
  const std::optional<WordDetailsCpp> fields = findWordDetails(word);
  // The text of a found word always holds a '|', so this marker, which has none, cannot be
  // mistaken for one.
  return fields ? wordDisplayText(*fields) : L"WordNotFound";
}

// Compares the whole word rather than a prefix and tests neither keep nor emoji, so it also finds
// rows that getWordRows leaves out. The left join keeps a word that has no annotation.
std::optional<WordDetailsCpp> QuorinUserDictionary::findWordDetails(const std::wstring& word) {
  auto guard = lock();
  Statement select(m_db,
                   "SELECT w.word, w.shortcut, a.annotation FROM words w LEFT JOIN annotations a ON w.id = a.word_id "
                   "WHERE w.word = ?;");
  if (!select.ok()) throw std::runtime_error("Failed to prepare getWordDetails statement");
  select.bindWide(1, word);
  if (select.step() != SQLITE_ROW) return std::nullopt;
  return rowFields(select, false);
}

}  // namespace velmor::userdict
