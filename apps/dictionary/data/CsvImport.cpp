// The tool side of the shipped data: a plain dictionary database built from a
// CSV file, and the CSV line splitter it uses.
#include <sqlite3.h>

#include <fstream>
#include <string>
#include <string_view>

#include "apps/dictionary/data/DictionaryLog.h"
#include "apps/dictionary/data/DictionaryPacking.h"
#include "apps/dictionary/data/DictionarySchema.h"
#include "shared/log/Join.h"

namespace velmor::dictdata {

namespace {

// Strips spaces and tabs only; a field made of nothing else comes back empty.
std::string trimBlanks(const std::string& field) {
  const size_t first = field.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  return field.substr(first, field.find_last_not_of(" \t") - first + 1);
}

// Prints the message with the connection's error text, closes it, false.
bool failAndClose(const std::string& message, sqlite3* db, const char* error = nullptr) {
  // The error text belongs to the connection, so it is read before the close. After this call db
  // must not be used again.
  log::Error(kDictionaryLog, log::Join(message, (error ? error : sqlite3_errmsg(db))));
  sqlite3_close(db);
  return false;
}

bool execScript(sqlite3* db, const char* sql, const std::string& failure) {
  char* error = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &error) == SQLITE_OK) return true;
  // Copied before sqlite3_free releases the buffer. A false result means that failAndClose has
  // already closed db, so the caller just returns.
  const std::string text = error ? error : sqlite3_errmsg(db);
  sqlite3_free(error);
  return failAndClose(failure, db, text.c_str());
}

}  // namespace

// A quote flips the quoted state and is dropped, and a comma splits only outside quotes: w,"a, b"
// gives two fields, the second keeping its comma. An empty last field is not added, so "w," gives
// one field.
std::vector<std::string> splitCSV(const std::string& line) {
  std::string_view text(line);
  // The file is read in binary mode, so a CRLF line still ends in a carriage return, which
  // trimBlanks would leave in the last field.
  if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
  std::vector<std::string> fields;
  std::string field;
  bool quoted = false;
  for (char c : text) {
    if (c == '"') {
      quoted = !quoted;
    } else if (c == ',' && !quoted) {
      fields.push_back(trimBlanks(field));
      field.clear();
    } else {
      field += c;
    }
  }
  if (!field.empty()) fields.push_back(trimBlanks(field));
  return fields;
}

// The source row is stored before the transaction begins, so it stays even when the CSV file
// cannot be opened. True means that the rows were committed, not that every line was taken:
// malformed lines and failed inserts are only logged.
bool importCSVToDB(const char* csvPath, const char* databasePath, int sourceId, const char* description) {
  sqlite3* db = nullptr;
  // A failed open normally still hands back a connection, which holds the error text and has to be
  // closed.
  if (sqlite3_open(databasePath, &db) != SQLITE_OK) return failAndClose("Can't open database: ", db);
  if (!execScript(db, velmor::dictdata::kSourcesTableSql, "SQL error creating sources table: ")) return false;

  sqlite3_stmt* source = nullptr;
  if (sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO sources (id, description) VALUES (?, ?);", -1, &source, nullptr) !=
      SQLITE_OK) {
    return failAndClose("Failed to prepare source statement: ", db);
  }
  sqlite3_bind_int(source, 1, sourceId);
  sqlite3_bind_text(source, 2, description, -1, SQLITE_TRANSIENT);
  const bool sourceStored = sqlite3_step(source) == SQLITE_DONE;
  sqlite3_finalize(source);
  if (!sourceStored) return failAndClose("Failed to insert/update source: ", db);

  if (!execScript(db, velmor::dictdata::kDictionaryTableSql, "SQL error creating dictionary table: ")) return false;
  sqlite3_stmt* insert = nullptr;
  if (sqlite3_prepare_v2(db, "INSERT INTO dictionary (word, definition, source) VALUES (?, ?, ?);", -1, &insert,
                         nullptr) != SQLITE_OK) {
    return failAndClose("Failed to prepare statement: ", db);
  }
  std::ifstream csv(csvPath, std::ios::binary);
  if (!csv) {
    // Finalized first, because sqlite3_close refuses to close a connection that still has
    // statements.
    sqlite3_finalize(insert);
    // Not a database error, so a text is passed to keep SQLite's own message out of the log.
    return failAndClose(std::string("Failed to open CSV file: ") + csvPath, db, "");
  }
  if (sqlite3_exec(db, "BEGIN TRANSACTION", nullptr, nullptr, nullptr) != SQLITE_OK) {
    sqlite3_finalize(insert);
    return failAndClose("Failed to begin transaction: ", db);
  }
  std::string line;
  // Counted in the loop header so that skipped lines count too and the logged numbers match the
  // file.
  for (long number = 1; std::getline(csv, line); ++number) {
    const std::vector<std::string> fields = splitCSV(line);
    // An unquoted comma in the definition makes a third field, and the line is skipped.
    if (fields.size() != 2) {
      log::Warning(kDictionaryLog, log::Join("Skipping malformed line ", number, ": ", line));
      continue;
    }
    sqlite3_bind_text(insert, 1, fields[0].data(), static_cast<int>(fields[0].size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(insert, 2, fields[1].data(), static_cast<int>(fields[1].size()), SQLITE_TRANSIENT);
    sqlite3_bind_int(insert, 3, sourceId);
    if (sqlite3_step(insert) != SQLITE_DONE) {
      log::Error(kDictionaryLog, log::Join("Insert failed for line ", number, ": ", sqlite3_errmsg(db)));
    }
    // A statement that has been stepped must be reset before it can take new values, also after a
    // failed insert.
    sqlite3_reset(insert);
  }
  sqlite3_finalize(insert);
  if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
    return failAndClose("Failed to commit transaction: ", db);
  }
  sqlite3_close(db);
  log::Info(kDictionaryLog, "CSV import completed successfully.");
  return true;
}

}  // namespace velmor::dictdata
