/*
 * Writes rows straight into the words, bigrams and trigrams tables through a raw SQLite
 * connection, so that a test can choose frequencies and times itself. PutWord has to run first for
 * each word, because PutBigram and PutTrigram look up row ids by the words' texts. Each call
 * prepares, binds, steps and finalizes one statement, and a failing step is recorded as a test
 * failure with SQLite's message.
 */
#include "userdict/tests/query_fixture.h"

#include "shared/dialogs/StringConvert.h"
#include "userdict/TamilText.h"

namespace velmor::userdict::testing {
namespace {

// SQLite wants the length in bytes, hence two per UTF-16 unit: three units bind as 6 bytes.
// SQLITE_TRANSIENT makes SQLite take its own copy, which it needs because the converted string
// ends with this function.
void bindWide(sqlite3_stmt* statement, int index, const std::wstring& text) {
  const std::u16string units = wstringToU16string(text);
  sqlite3_bind_text16(statement, index, units.data(), static_cast<int>(units.size() * 2), SQLITE_TRANSIENT);
}

}  // namespace

// Returns the new row's id, taken from the connection's last insert.
std::int64_t PutWord(sqlite3* db, const WordRow& row) {
  sqlite3_stmt* insert = nullptr;
  EXPECT_EQ(sqlite3_prepare_v2(db,
                               "INSERT INTO words (word, consonants, shortcut, frequency, last_used, emoji, keep) "
                               "VALUES (?, ?, ?, ?, ?, ?, ?)",
                               -1, &insert, nullptr),
            SQLITE_OK);
  bindWide(insert, 1, row.word);
  // A row with emoji 1 and a shortcut gets its consonant pattern from the shortcut; every other
  // row gets it from the word itself.
  const std::wstring& keyText = row.emoji == 1 && row.shortcut ? *row.shortcut : row.word;
  const std::u16string consonants = getConsonantPattern(wstringToU16string(keyText));
  sqlite3_bind_text16(insert, 2, consonants.data(), static_cast<int>(consonants.size() * 2), SQLITE_TRANSIENT);
  // Without a shortcut the third parameter stays unbound, which SQLite stores as NULL rather than
  // as empty text.
  if (row.shortcut) bindWide(insert, 3, *row.shortcut);
  sqlite3_bind_int(insert, 4, row.frequency);
  sqlite3_bind_int64(insert, 5, row.lastUsed);
  sqlite3_bind_int(insert, 6, row.emoji);
  sqlite3_bind_int(insert, 7, row.keep);
  EXPECT_EQ(sqlite3_step(insert), SQLITE_DONE) << sqlite3_errmsg(db);
  sqlite3_finalize(insert);
  return sqlite3_last_insert_rowid(db);
}

// A word without a row in the words table yields a NULL id from its subquery.
void PutBigram(sqlite3* db, const std::wstring& first, const std::wstring& second, int frequency,
               std::int64_t lastUsed) {
  sqlite3_stmt* insert = nullptr;
  EXPECT_EQ(sqlite3_prepare_v2(db,
                               "INSERT INTO bigrams (word1_id, word2_id, frequency, last_used) VALUES ((SELECT id "
                               "FROM words WHERE word = ?), (SELECT id FROM words WHERE word = ?), ?, ?)",
                               -1, &insert, nullptr),
            SQLITE_OK);
  bindWide(insert, 1, first);
  bindWide(insert, 2, second);
  sqlite3_bind_int(insert, 3, frequency);
  sqlite3_bind_int64(insert, 4, lastUsed);
  EXPECT_EQ(sqlite3_step(insert), SQLITE_DONE) << sqlite3_errmsg(db);
  sqlite3_finalize(insert);
}

// The three texts are looked up independently, so the same word may stand in more than one place.
void PutTrigram(sqlite3* db, const std::wstring& first, const std::wstring& second, const std::wstring& third,
                int frequency, std::int64_t lastUsed) {
  sqlite3_stmt* insert = nullptr;
  EXPECT_EQ(sqlite3_prepare_v2(db,
                               "INSERT INTO trigrams (word1_id, word2_id, word3_id, frequency, last_used) VALUES "
                               "((SELECT id FROM words WHERE word = ?), (SELECT id FROM words WHERE word = ?), "
                               "(SELECT id FROM words WHERE word = ?), ?, ?)",
                               -1, &insert, nullptr),
            SQLITE_OK);
  bindWide(insert, 1, first);
  bindWide(insert, 2, second);
  bindWide(insert, 3, third);
  sqlite3_bind_int(insert, 4, frequency);
  sqlite3_bind_int64(insert, 5, lastUsed);
  EXPECT_EQ(sqlite3_step(insert), SQLITE_DONE) << sqlite3_errmsg(db);
  sqlite3_finalize(insert);
}

}  // namespace velmor::userdict::testing
