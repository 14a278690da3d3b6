/*
 * Seeds a store's tables with rows of a test's choosing, over a connection the caller owns. Words
 * go in first through PutWord; PutBigram and PutTrigram then refer to them by text and share one
 * helper that binds and runs their statements. Failures to prepare or insert are recorded as test
 * failures and do not throw.
 */
#include "userdict/tests/store_seeding.h"

#include <gtest/gtest.h>

#include <initializer_list>

#include "shared/text/StringConvert.h"
#include "userdict/TamilText.h"

namespace velmor::userdict::testing {
namespace {

// Bound as UTF-8, as the store binds its text, so that every character is
// stored as given.
void bindText16(sqlite3_stmt* statement, int index, const std::u16string& text) {
  // The length passed to SQLite is in bytes, not characters: one Tamil letter takes three bytes in
  // UTF-8. SQLite has to copy the text, as this buffer is gone on return.
  const std::string bytes = text::utf16ToUtf8(text);
  sqlite3_bind_text(statement, index, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
}

// Wide text passes through UTF-16 on its way to UTF-8, so both kinds of string end in the same
// binding call.
void bindWide(sqlite3_stmt* statement, int index, const std::wstring& text) {
  bindText16(statement, index, text::wstringToU16string(text));
}

// Inserts a pair or triple: the statement's parameters are the words' texts,
// then the frequency and the last use.
void putRowOfWords(sqlite3* db, const char* sql, std::initializer_list<std::wstring> words, int frequency,
                   std::int64_t lastUsed) {
  sqlite3_stmt* insert = nullptr;
  EXPECT_EQ(sqlite3_prepare_v2(db, sql, -1, &insert, nullptr), SQLITE_OK);
  // SQLite numbers parameters from 1. For a pair the words take 1 and 2, the frequency 3 and the
  // last use 4; for a triple the last two move to 4 and 5. A statement passed in must keep this
  // order.
  int index = 1;
  for (const std::wstring& word : words) bindWide(insert, index++, word);
  sqlite3_bind_int(insert, index++, frequency);
  sqlite3_bind_int64(insert, index, lastUsed);
  EXPECT_EQ(sqlite3_step(insert), SQLITE_DONE) << sqlite3_errmsg(db);
  sqlite3_finalize(insert);
}

}  // namespace

// Returns the id SQLite gave the inserted row.
std::int64_t PutWord(sqlite3* db, const WordRow& row) {
  sqlite3_stmt* insert = nullptr;
  EXPECT_EQ(sqlite3_prepare_v2(db,
                               "INSERT INTO words (word, consonants, shortcut, frequency, last_used, emoji, keep) "
                               "VALUES (?, ?, ?, ?, ?, ?, ?)",
                               -1, &insert, nullptr),
            SQLITE_OK);
  bindWide(insert, 1, row.word);
  // The shortcut supplies the consonant pattern only if emoji is exactly 1 and a shortcut is
  // present; an emoji row without one falls back to the word.
  const std::wstring& keyText = row.emoji == 1 && row.shortcut ? *row.shortcut : row.word;
  bindText16(insert, 2, getConsonantPattern(text::wstringToU16string(keyText)));
  // Left unbound, the parameter is NULL, which keeps "no shortcut" distinct from an empty one.
  if (row.shortcut) bindWide(insert, 3, *row.shortcut);
  sqlite3_bind_int(insert, 4, row.frequency);
  sqlite3_bind_int64(insert, 5, row.lastUsed);
  sqlite3_bind_int(insert, 6, row.emoji);
  sqlite3_bind_int(insert, 7, row.keep);
  EXPECT_EQ(sqlite3_step(insert), SQLITE_DONE) << sqlite3_errmsg(db);
  sqlite3_finalize(insert);
  return sqlite3_last_insert_rowid(db);
}

// Both words should already have rows, since a subquery that finds none gives a NULL id.
void PutBigram(sqlite3* db, const std::wstring& first, const std::wstring& second, int frequency,
               std::int64_t lastUsed) {
  putRowOfWords(db,
                "INSERT INTO bigrams (word1_id, word2_id, frequency, last_used) VALUES ((SELECT id FROM words WHERE "
                "word = ?), (SELECT id FROM words WHERE word = ?), ?, ?)",
                {first, second}, frequency, lastUsed);
}

// Ids are found as for pairs, with one lookup for each of the three positions.
void PutTrigram(sqlite3* db, const std::wstring& first, const std::wstring& second, const std::wstring& third,
                int frequency, std::int64_t lastUsed) {
  putRowOfWords(db,
                "INSERT INTO trigrams (word1_id, word2_id, word3_id, frequency, last_used) VALUES ((SELECT id FROM "
                "words WHERE word = ?), (SELECT id FROM words WHERE word = ?), (SELECT id FROM words WHERE word = ?), "
                "?, ?)",
                {first, second, third}, frequency, lastUsed);
}

}  // namespace velmor::userdict::testing
