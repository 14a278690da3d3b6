/*
 * Turns the surveyed rows of a dictionary-data file into SQLite inserts, one table after another.
 * importDataTables goes through kWriters; importTable prepares one statement per table and lets
 * the reader hand it rows, which a write function checks through RowFields, binds and steps.
 * DataImport carries what passes between rows and tables: in a merge the words rows fill wordIds,
 * and later tables look their word ids up there, so words must come first. The first invalid or
 * refused row ends the import with false; rows written before it stay until the caller rolls back.
 */
#include "userdict/DataFileTables.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <string>

#include "userdict/DataFileFields.h"
#include "userdict/QuorinUserDictionary.h"
#include "userdict/SqliteStatement.h"
#include "userdict/StoreMessages.h"

namespace velmor::userdict {
namespace {

// What became of one row. kStored and kLeftOut let the import go on, the latter being counted in
// rowsLeftOut. kInvalid means the file is at fault and the error string says why; kRefused means
// SQLite failed a step, and the table's refusedMessage is logged instead.
enum class RowResult { kStored, kLeftOut, kInvalid, kRefused };

// The two statements of a table may take different parameters (most replace forms start with the
// file's id), so `write` has to look at import.merge before it binds.
struct TableWriter {
  const char* name;
  const char* mergeSql;
  const char* replaceSql;
  const char* refusedMessage;
  RowResult (*write)(DataImport&, Statement&, RowFields&, std::string&);
};

void bindText(Statement& statement, int index, const std::optional<std::u16string>& text) {
  if (text) {
    statement.bindText16(index, *text);
  } else {
    statement.bindNull(index);
  }
}

void bindInt64(Statement& statement, int index, const std::optional<std::int64_t>& value) {
  if (value) {
    statement.bindInt64(index, *value);
  } else {
    statement.bindNull(index);
  }
}

// Fits only statements that return no rows. The merge statement for words has a RETURNING clause
// and answers SQLITE_ROW first, so writeWord steps that one itself.
RowResult stepDone(Statement& statement) {
  return statement.step() == SQLITE_DONE ? RowResult::kStored : RowResult::kRefused;
}

// The store's id for a file word id; nullopt when the file holds no such word.
std::optional<std::int64_t> storeWordId(const DataImport& import, const std::optional<std::int64_t>& fileId) {
  // A representation may carry a null word id; in a merge it counts as an unknown word and its row
  // is left out.
  if (!fileId) return std::nullopt;
  const auto it = import.wordIds.find(*fileId);
  if (it == import.wordIds.end()) return std::nullopt;
  return it->second;
}

// ---- words ----

struct WordRow {
  std::optional<std::int64_t> id;
  std::optional<std::u16string> word, consonants, shortcut;
  std::optional<int> frequency, emoji, keep;
  std::optional<std::int64_t> lastUsed;
};

// The checks are chained with &&, so reading ends at the first bad field and the error is about
// that one. bindWordFields relies on a true answer here.
bool readWord(RowFields& f, WordRow& w, std::string& error) {
  if (!(f.int64("id", Presence::Optional, w.id) && f.shortText("word", Presence::Required, kMaxWordLength, w.word) &&
        f.text("consonants", Presence::Required, w.consonants) &&
        f.shortText("shortcut", Presence::Optional, kMaxWordLength, w.shortcut) &&
        f.int32("frequency", Presence::Required, w.frequency) && f.int64("last_used", Presence::Required, w.lastUsed) &&
        f.int32("emoji", Presence::Optional, w.emoji) && f.int32("keep", Presence::Optional, w.keep))) {
    return false;
  }
  // An absent 'keep' passes and is later bound as 0; only a value that is given must lie in the
  // range.
  if (w.keep && (*w.keep < kKeepLearned || *w.keep > kKeepProtected)) {
    error = "field 'keep' is outside 0..2";
    return false;
  }
  return true;
}

// Binds parameters first..first+6: word, consonants, shortcut, frequency,
// last_used, emoji, keep.
void bindWordFields(Statement& s, int first, const WordRow& w, const std::optional<std::u16string>& shortcut) {
  // The required fields are dereferenced without a check, so readWord must have succeeded on this
  // row. The shortcut comes as its own argument because a merge may have dropped the one in the
  // row.
  s.bindText16(first, *w.word);
  s.bindText16(first + 1, *w.consonants);
  bindText(s, first + 2, shortcut);
  s.bindInt(first + 3, *w.frequency);
  s.bindInt64(first + 4, *w.lastUsed);
  s.bindInt(first + 5, w.emoji.value_or(0));
  s.bindInt(first + 6, w.keep.value_or(0));
}

RowResult writeWord(DataImport& import, Statement& s, RowFields& f, std::string& error) {
  WordRow w;
  if (!readWord(f, w, error)) return RowResult::kInvalid;
  if (!import.merge) {
    // Incrementing the counter at its maximum would overflow a signed integer, so the row is
    // rejected before that.
    if (!w.id && import.idCounter == std::numeric_limits<std::int64_t>::max()) {
      error = "no free id is left for a row without 'id'";
      return RowResult::kInvalid;
    }
    // Given ids need not move the counter: importTable has already raised it to the largest of
    // them. With ids 7 and 40 in the file, two rows without an id get 41 and 42.
    s.bindInt64(1, w.id ? *w.id : ++import.idCounter);
    bindWordFields(s, 2, w, w.shortcut);
    return stepDone(s);
  }
  std::optional<std::u16string> shortcut = w.shortcut;
  if (shortcut) {
    // Looks for a different word that already holds this shortcut. If "hello" holds "hl", a file
    // row "help" with "hl" is still stored, but without the shortcut, while a row "hello" with
    // "hl" finds no rival. Rows merged earlier from the same file count as stored words too, so
    // the first holder wins.
    Statement held(import.db, "SELECT 1 FROM words WHERE shortcut = ? AND word != ?;");
    if (!held.ok()) return RowResult::kRefused;
    held.bindText16(1, *shortcut);
    held.bindText16(2, *w.word);
    const int rc = held.step();
    if (rc == SQLITE_ROW) {
      shortcut.reset();
      ++import.shortcutsLeftOut;
    } else if (rc != SQLITE_DONE) {
      return RowResult::kRefused;
    }
  }
  // Starts at parameter 1, as the merge statement takes no id: the store chooses it.
  bindWordFields(s, 1, w, shortcut);
  // RETURNING gives the id both for a newly inserted word and for one that was already there and
  // got updated, so one read serves both cases.
  if (s.step() != SQLITE_ROW) return RowResult::kRefused;
  const std::int64_t storeId = s.columnInt64(0);
  // The id must be read before this second step, which runs the statement to its end and leaves
  // the row behind.
  if (s.step() != SQLITE_DONE) return RowResult::kRefused;
  // Remembered for the tables that follow. If two rows of the file share an id, the later word
  // takes it over, and references to that id go to the later word.
  if (w.id) import.wordIds[*w.id] = storeId;
  return RowResult::kStored;
}

// ---- annotations, word_representations ----

RowResult writeAnnotation(DataImport& import, Statement& s, RowFields& f, std::string&) {
  std::optional<std::int64_t> id, wordId;
  std::optional<std::u16string> annotation;
  if (!(f.int64("id", Presence::Optional, id) && f.int64("word_id", Presence::Required, wordId) &&
        f.text("annotation", Presence::Required, annotation))) {
    return RowResult::kInvalid;
  }
  // Replace binds the file's id, or NULL when there is none, ahead of the word id. Merge has no id
  // parameter, so the other two move down by one.
  if (!import.merge) {
    bindInt64(s, 1, id);
    s.bindInt64(2, *wordId);
    s.bindText16(3, *annotation);
    return stepDone(s);
  }
  const std::optional<std::int64_t> storeId = storeWordId(import, wordId);
  if (!storeId) return RowResult::kLeftOut;
  s.bindInt64(1, *storeId);
  s.bindText16(2, *annotation);
  return stepDone(s);
}

RowResult writeRepresentation(DataImport& import, Statement& s, RowFields& f, std::string&) {
  std::optional<std::int64_t> wordId;
  std::optional<int> script;
  std::optional<std::u16string> representation;
  // The column allows NULL, and an export writes it as null.
  if (!(f.int64("word_id", Presence::Required, wordId, true) && f.int32("script", Presence::Required, script) &&
        f.text("representation", Presence::Required, representation))) {
    return RowResult::kInvalid;
  }
  // In a merge the file's word id is swapped for the store's before binding; replace binds it as
  // it stands, NULL included.
  if (import.merge) {
    wordId = storeWordId(import, wordId);
    if (!wordId) return RowResult::kLeftOut;
  }
  bindInt64(s, 1, wordId);
  s.bindInt(2, *script);
  s.bindText16(3, *representation);
  return stepDone(s);
}

// ---- bigrams, trigrams ----

template <int N>
RowResult writeNgram(DataImport& import, Statement& s, RowFields& f, std::string&) {
  // A bigram uses the first two keys, a trigram all three.
  static const char* const kIdKeys[] = {"word1_id", "word2_id", "word3_id"};
  std::optional<std::int64_t> id, lastUsed;
  std::optional<std::int64_t> wordIds[N];
  std::optional<int> frequency;
  if (!f.int64("id", Presence::Required, id)) return RowResult::kInvalid;
  for (int k = 0; k < N; ++k) {
    if (!f.int64(kIdKeys[k], Presence::Required, wordIds[k])) return RowResult::kInvalid;
  }
  if (!(f.int32("frequency", Presence::Required, frequency) && f.int64("last_used", Presence::Required, lastUsed))) {
    return RowResult::kInvalid;
  }
  // The running index absorbs the difference between the statements. For a bigram, replace binds
  // id, words, frequency and last_used as 1, 2-3, 4 and 5; merge has no id and binds the same
  // values as 1-2, 3 and 4.
  int index = 1;
  if (!import.merge) {
    s.bindInt64(index++, *id);
  } else {
    // All the words are translated before anything is bound, and a single unknown one leaves out
    // the whole pair or triple.
    for (auto& wordId : wordIds) {
      wordId = storeWordId(import, wordId);
      if (!wordId) return RowResult::kLeftOut;
    }
  }
  for (const auto& wordId : wordIds) s.bindInt64(index++, *wordId);
  s.bindInt(index++, *frequency);
  s.bindInt64(index, *lastUsed);
  return stepDone(s);
}

// ---- metadata, blacklist ----

RowResult writeMetadata(DataImport&, Statement& s, RowFields& f, std::string&) {
  std::optional<std::u16string> key, value;
  // The value column allows NULL, and an export writes it as null.
  if (!(f.text("key", Presence::Required, key) && f.text("value", Presence::Required, value, true))) {
    return RowResult::kInvalid;
  }
  s.bindText16(1, *key);
  bindText(s, 2, value);
  return stepDone(s);
}

RowResult writeBlacklist(DataImport&, Statement& s, RowFields& f, std::string&) {
  std::optional<std::u16string> word;
  if (!f.text("word", Presence::Required, word)) return RowResult::kInvalid;
  s.bindText16(1, *word);
  return stepDone(s);
}

// The order is the import order, and words must stay first because the merge forms of the next
// four tables need wordIds. The merge upserts keep the larger of two counts (stored frequency 5
// and file frequency 3 leave 5) and prefer a stored shortcut, consonants or annotation to the
// file's. Metadata is the exception: the file's value replaces the stored one in both modes. A
// change to a placeholder list must be matched in the write function.
const TableWriter kWriters[] = {
    {"words",
     "INSERT INTO words (word, consonants, shortcut, frequency, last_used, emoji, keep) VALUES (?, ?, ?, ?, ?, ?, ?) "
     "ON CONFLICT(word) DO UPDATE SET frequency = MAX(frequency, excluded.frequency), last_used = MAX(last_used, "
     "excluded.last_used), emoji = MAX(emoji, excluded.emoji), keep = MAX(keep, excluded.keep), shortcut = "
     "COALESCE(shortcut, excluded.shortcut), consonants = COALESCE(consonants, excluded.consonants) RETURNING id;",
     "INSERT OR REPLACE INTO words (id, word, consonants, shortcut, frequency, last_used, emoji, keep) VALUES (?, ?, "
     "?, ?, ?, ?, ?, ?);",
     "Failed to insert/update words table", writeWord},
    {"annotations",
     "INSERT INTO annotations (word_id, annotation) VALUES (?, ?) ON CONFLICT(word_id) DO UPDATE SET annotation = "
     "COALESCE(annotation, excluded.annotation);",
     "INSERT OR REPLACE INTO annotations (id, word_id, annotation) VALUES (?, ?, ?);",
     "Failed to insert/update annotations table", writeAnnotation},
    {"word_representations",
     "INSERT INTO word_representations (word_id, script, representation) VALUES (?, ?, ?) ON CONFLICT(word_id, "
     "script) DO NOTHING;",
     "INSERT OR REPLACE INTO word_representations (word_id, script, representation) VALUES (?, ?, ?);",
     "Failed to insert/update word_representations table", writeRepresentation},
    {"bigrams",
     "INSERT INTO bigrams (word1_id, word2_id, frequency, last_used) VALUES (?, ?, ?, ?) ON CONFLICT(word1_id, "
     "word2_id) DO UPDATE SET frequency = MAX(frequency, excluded.frequency), last_used = MAX(last_used, "
     "excluded.last_used);",
     "INSERT OR REPLACE INTO bigrams (id, word1_id, word2_id, frequency, last_used) VALUES (?, ?, ?, ?, ?);",
     "Failed to insert/update bigrams table", writeNgram<2>},
    {"trigrams",
     "INSERT INTO trigrams (word1_id, word2_id, word3_id, frequency, last_used) VALUES (?, ?, ?, ?, ?) ON "
     "CONFLICT(word1_id, word2_id, word3_id) DO UPDATE SET frequency = MAX(frequency, excluded.frequency), "
     "last_used = MAX(last_used, excluded.last_used);",
     "INSERT OR REPLACE INTO trigrams (id, word1_id, word2_id, word3_id, frequency, last_used) VALUES (?, ?, ?, ?, "
     "?, ?);",
     "Failed to insert/update trigrams table", writeNgram<3>},
    {"metadata", "INSERT OR REPLACE INTO metadata (key, value) VALUES (?, ?);",
     "INSERT OR REPLACE INTO metadata (key, value) VALUES (?, ?);", "Failed to insert into metadata table",
     writeMetadata},
    {"blacklist", "INSERT OR IGNORE INTO blacklist (word) VALUES (?);",
     "INSERT OR IGNORE INTO blacklist (word) VALUES (?);", "Failed to insert into blacklist table: ", writeBlacklist},
};

// A table that is absent, null or an empty array is nothing to do and counts as success; any other
// value that is not an array fails the import. One statement is prepared for the table and reused
// for its rows.
bool importTable(DataImport& import, const TableWriter& writer, DataFileReader& reader) {
  const std::string table = writer.name;
  switch (reader.table(table)) {
    case DataFileReader::Value::Absent:
    case DataFileReader::Value::Null:
      return true;
    case DataFileReader::Value::Other:
      log::Error(kStoreLog, "Invalid " + table + " table in the file: not an array of rows");
      return false;
    case DataFileReader::Value::Array:
      break;
  }
  if (!reader.tableHasRows(table)) return true;
  // Replace: rows without an id are numbered after every id the file's words
  // carry, so a numbered row never collides with a later row of the file.
  if (table == "words" && !import.merge && reader.largestWordsRowId())
    import.idCounter = std::max(import.idCounter, *reader.largestWordsRowId());
  Statement statement(import.db, import.merge ? writer.mergeSql : writer.replaceSql);
  if (!statement.ok()) {
    log::Error(kStoreLog, "Failed to prepare statement for " + table + " table");
    return false;
  }
  // Counts from 1 and includes rows that are left out, so the number in a message is the element's
  // position in the file's array.
  size_t index = 0;
  return reader.forEachRow(table, [&](const DataRow* row) {
    ++index;
    const std::string where = "Invalid row " + std::to_string(index) + " of the " + table + " table: ";
    if (row == nullptr) {
      log::Error(kStoreLog, where + "not an object");
      return false;
    }
    if (!row->tooLongField.empty()) {
      log::Error(kStoreLog, where + "field '" + row->tooLongField + "' is longer than " +
                                std::to_string(kMaxDataFieldBytes) + " bytes");
      return false;
    }
    // SQLite refuses to bind to a statement that has been stepped and not reset. Resetting keeps
    // the old bindings, so they are cleared as well and no value can carry over from the row
    // before.
    sqlite3_reset(statement.get());
    sqlite3_clear_bindings(statement.get());
    std::string error;
    // The field reader and the write function share one error string, so the kInvalid case below
    // can print it whichever of them found the fault.
    RowFields fields(row->fields, &error);
    switch (writer.write(import, statement, fields, error)) {
      case RowResult::kStored:
        return true;
      case RowResult::kLeftOut:
        ++import.rowsLeftOut;
        return true;
      case RowResult::kInvalid:
        log::Error(kStoreLog, where + error);
        return false;
      case RowResult::kRefused:
        // The blacklist message ends in a colon and gets SQLite's own text appended; the other
        // messages are complete as they are.
        log::Error(kStoreLog,
                   table == "blacklist" ? writer.refusedMessage + statement.message() : writer.refusedMessage);
        return false;
    }
    return false;
  });
}

}  // namespace

bool importDataTables(DataImport& import, DataFileReader& reader) {
  for (const TableWriter& writer : kWriters) {
    // Later tables are not tried after a failure.
    if (!importTable(import, writer, reader)) return false;
  }
  return true;
}

}  // namespace velmor::userdict
