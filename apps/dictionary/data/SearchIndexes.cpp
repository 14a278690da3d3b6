/*
 * Makes the schema objects behind two word searches and the SQL and FTS5 text that uses them. The
 * fuzzy side rests on one key expression, which both the index and the condition take from
 * similarLettersKeySql. The infix side filters, then tests: a trigram query names candidate rows,
 * LIKE decides, and sorting and dropping duplicates happen in memory. Nothing is kept between
 * calls, but the infix collector needs the word_infix table in the database and returns false when
 * its statements cannot be prepared.
 */
#include "apps/dictionary/data/SearchIndexes.h"

#include <algorithm>
#include <utility>

#include "apps/dictionary/data/SimilarLetters.h"
#include "apps/dictionary/data/StoreSupport.h"
#include "shared/text/StringConvert.h"

namespace velmor::dictdata {
namespace {

// Only the length of this list is used, as the count presentObjects must reach. The names are
// spelled out again in the SQL there, so a new object has to be added in both places.
constexpr const char* kSearchObjects[] = {"idx_word_similar", "word_infix", "word_infix_insert", "word_infix_delete",
                                          "word_infix_update"};

// How many of the search indexes' objects the schema holds.
int presentObjects(sqlite3* db) {
  Statement statement(db,
                      "SELECT COUNT(*) FROM sqlite_master WHERE name IN ('idx_word_similar', 'word_infix', "
                      "'word_infix_insert', 'word_infix_delete', 'word_infix_update')");
  // -1 equals no wanted count, so a failed look at the schema sends ensureSearchIndexes on to its
  // transaction.
  if (!statement.ok() || statement.step() != SQLITE_ROW) return -1;
  return statement.columnInt(0);
}

bool exec(sqlite3* db, const std::string& sql) { return velmor::userdict::execSql(db, sql.c_str()) == SQLITE_OK; }

// The trigram index and its triggers; every statement only makes what is
// missing.
constexpr char kTrigramIndexSql[] =
    "CREATE VIRTUAL TABLE IF NOT EXISTS word_infix USING fts5(word, content='dictionary', content_rowid='id', "
    "tokenize='trigram case_sensitive 0', detail='none');"
    "CREATE TRIGGER IF NOT EXISTS word_infix_insert AFTER INSERT ON dictionary BEGIN "
    "INSERT INTO word_infix(rowid, word) VALUES (new.id, new.word); END;"
    "CREATE TRIGGER IF NOT EXISTS word_infix_delete AFTER DELETE ON dictionary BEGIN "
    "INSERT INTO word_infix(word_infix, rowid, word) VALUES ('delete', old.id, old.word); END;"
    "CREATE TRIGGER IF NOT EXISTS word_infix_update AFTER UPDATE OF id, word ON dictionary BEGIN "
    "INSERT INTO word_infix(word_infix, rowid, word) VALUES ('delete', old.id, old.word); "
    "INSERT INTO word_infix(rowid, word) VALUES (new.id, new.word); END;";

// SQLite's NOCASE order of UTF-8 texts: bytes compared with ASCII letters
// folded, then the shorter first.
bool nocaseLess(const std::string& a, const std::string& b) {
  const size_t shorter = std::min(a.size(), b.size());
  for (size_t i = 0; i < shorter; ++i) {
    auto fold = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; };
    // Bytes are compared unsigned, so UTF-8 bytes from 0x80 up sort after ASCII instead of turning
    // negative.
    const int x = fold(static_cast<unsigned char>(a[i])), y = fold(static_cast<unsigned char>(b[i]));
    if (x != y) return x < y;
  }
  return a.size() < b.size();
}

bool nocaseEqual(const std::string& a, const std::string& b) { return !nocaseLess(a, b) && !nocaseLess(b, a); }

}  // namespace

bool ensureSearchIndexes(sqlite3* db) {
  const int wanted = static_cast<int>(std::size(kSearchObjects));
  if (presentObjects(db) == wanted) return true;
  // IMMEDIATE takes the write lock at once, so no other writer can change the schema between the
  // second look below and the CREATE statements.
  if (!exec(db, "BEGIN IMMEDIATE")) return false;
  // Whatever another connection made meanwhile counts.
  const bool trigramIndexWhole = [&] {
    // This has to run before the creating statements: with IF NOT EXISTS they would hide whether a
    // table or trigger had been missing.
    Statement statement(db,
                        "SELECT COUNT(*) FROM sqlite_master WHERE name IN ('word_infix', 'word_infix_insert', "
                        "'word_infix_delete', 'word_infix_update')");
    return statement.ok() && statement.step() == SQLITE_ROW && statement.columnInt(0) == 4;
  }();
  bool made =
      exec(db, "CREATE INDEX IF NOT EXISTS idx_word_similar ON dictionary (" + similarLettersKeySql("word") + ")");
  // An index made now, or one whose triggers were missing, is filled from
  // the rows as they are.
  if (made && !trigramIndexWhole) {
    // "rebuild" makes FTS5 refill the whole index from the dictionary table. Rows changed while a
    // trigger was missing would otherwise stay wrongly indexed.
    made = exec(db, kTrigramIndexSql) && exec(db, "INSERT INTO word_infix(word_infix) VALUES ('rebuild')");
  }
  if (made && exec(db, "COMMIT")) return true;
  // A failed COMMIT also comes here, as it can leave the transaction open on the connection.
  exec(db, "ROLLBACK");
  return false;
}

// SQLite uses an expression index only when the query repeats its expression, so the left side
// must stay the one ensureSearchIndexes indexed. The parameter gets the same replacements, so
// callers bind the plain text.
std::string similarWordsCondition() { return similarLettersKeySql("word") + " = " + similarLettersKeySql("?1"); }

// For example, "ab%cdef" gives the runs "ab", too short for a trigram, and "cdef", so the result
// is "cde" AND "def", each in double quotes.
std::string infixTrigramQuery(const std::u16string& text) {
  // Characters (code points), as the tokenizer and LIKE count them.
  std::vector<std::u16string> run;
  std::string query;
  auto flush = [&] {
    // Written as i + 3 <= size because size - 3 would wrap round for a run shorter than three.
    for (size_t i = 0; i + 3 <= run.size(); ++i) {
      std::string trigram;
      for (size_t j = i; j < i + 3; ++j) trigram += text::utf16ToUtf8Lenient(run[j]);
      std::string quoted;
      // Inside an FTS5 string a double quote is written twice; a single one would end the string
      // early.
      for (char c : trigram) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
      query += (query.empty() ? "\"" : " AND \"") + quoted + "\"";
    }
    run.clear();
  };
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t unit = text[i];
    if (unit == u'%' || unit == u'_') {
      flush();
      continue;
    }
    // A surrogate pair is one character and must fill one place in the run. An unpaired half gets
    // a place of its own.
    const bool pair =
        unit >= 0xD800 && unit <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF;
    run.push_back(text.substr(i, pair ? 2 : 1));
    if (pair) ++i;
  }
  flush();
  return query;
}

bool collectIndexedInfixWords(sqlite3* db, const std::string& trigramQuery, const std::string& pattern,
                              const std::string& prefix, int limit, std::int64_t denseCandidates,
                              std::vector<DictionaryEntry>& results) {
  if (trigramQuery.empty() || limit <= 0) return false;
  {
    // The inner LIMIT stops the count at denseCandidates, so even a very common text costs no more
    // than that. With 4000, a count of 3999 goes on and 4000 hands the search back.
    Statement count(db, "SELECT COUNT(*) FROM (SELECT rowid FROM word_infix WHERE word_infix MATCH ?1 LIMIT ?2)");
    if (!count.ok()) return false;
    count.bindUtf8(1, trigramQuery);
    count.bindInt64(2, denseCandidates);
    if (count.step() != SQLITE_ROW || count.columnInt64(0) >= denseCandidates) return false;
  }
  // The candidates in id order, each tested by the LIKE patterns themselves.
  Statement rows(db,
                 "SELECT d.word FROM word_infix CROSS JOIN dictionary AS d ON d.id = word_infix.rowid "
                 "WHERE word_infix MATCH ?1 AND d.word LIKE ?2 AND d.word NOT LIKE ?3");
  // LIKE still has to test the candidates, as trigrams may lie apart: "abcxbcd" holds both "abc"
  // and "bcd" but not "abcd". CROSS JOIN keeps word_infix as the outer loop, so only its matches
  // are looked up in dictionary.
  if (!rows.ok()) return false;
  rows.bindUtf8(1, trigramQuery);
  rows.bindUtf8(2, pattern);
  rows.bindUtf8(3, prefix);
  struct Found {
    std::string utf8;
    std::wstring word;
  };
  std::vector<Found> found;
  int rc = SQLITE_ROW;
  while ((rc = rows.step()) == SQLITE_ROW)
    found.push_back({rows.columnUtf8(0), userdict::getSqliteTextAsWstring(rows.get(), 0)});
  // Nothing has gone into results yet, so after an error part-way the caller can run its own query
  // without listing words twice.
  if (rc != SQLITE_DONE) return false;
  // NOCASE order; of words equal but for case, the first row (lowest id),
  // as DISTINCT over the NOCASE word index keeps it.
  std::stable_sort(found.begin(), found.end(),
                   [](const Found& a, const Found& b) { return nocaseLess(a.utf8, b.utf8); });
  int added = 0;
  for (size_t i = 0; i < found.size() && added < limit; ++i) {
    // Equal words are neighbours after the sort, so comparing with the previous row is enough,
    // even if that one was skipped. Only word is moved out below; utf8 stays whole for this test.
    if (i > 0 && nocaseEqual(found[i].utf8, found[i - 1].utf8)) continue;
    DictionaryEntry entry;
    entry.word = std::move(found[i].word);
    results.push_back(std::move(entry));
    ++added;
  }
  return true;
}

}  // namespace velmor::dictdata
