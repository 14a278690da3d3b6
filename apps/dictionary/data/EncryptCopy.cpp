// Copying a plain dictionary database into a new encrypted one.
#include <sqlite3.h>

#include <cstring>
#include <set>
#include <string>

#include "apps/dictionary/data/DictionaryLog.h"
#include "apps/dictionary/data/DictionaryPacking.h"
#include "shared/log/Join.h"

namespace velmor::dictdata {

namespace {

const std::set<std::string> kCopiedTables = {"sources", "dictionary"};

// What a schema statement taken from the plain database may do on the
// encrypted connection: create the one expected table, or an index on one of
// the two tables, and the schema row that records it. Anything else (another
// table, a view, a trigger, a SELECT, ATTACH, a pragma) is refused before it
// runs.
struct SchemaGuard {
  std::string table;     // the table a CREATE TABLE may create; empty for the index step
  bool indexes = false;  // CREATE INDEX on the copied tables allowed
};

int authorizeSchema(void* context, int action, const char* first, const char* second, const char*, const char*) {
  const auto* guard = static_cast<const SchemaGuard*>(context);
  const std::string a = first ? first : "";
  const std::string b = second ? second : "";
  switch (action) {
    case SQLITE_CREATE_TABLE:  // the table, and the library's own table of AUTOINCREMENT counters
      return !guard->table.empty() && (a == guard->table || a == "sqlite_sequence") ? SQLITE_OK : SQLITE_DENY;
    case SQLITE_CREATE_INDEX:
      return guard->indexes && kCopiedTables.count(b) ? SQLITE_OK : SQLITE_DENY;
    case SQLITE_REINDEX:  // a new index is filled from its table
      return guard->indexes ? SQLITE_OK : SQLITE_DENY;
    case SQLITE_INSERT:
    case SQLITE_UPDATE:
      return a == "sqlite_master" ? SQLITE_OK : SQLITE_DENY;
    case SQLITE_FUNCTION:  // named in a CHECK, DEFAULT or index expression; not run here
      return SQLITE_OK;
    case SQLITE_READ:  // an index reads the columns it covers
      return a == "sqlite_master" || kCopiedTables.count(a) ? SQLITE_OK : SQLITE_DENY;
    default:
      return SQLITE_DENY;
  }
}

// Runs one schema statement under the guard. The text must hold exactly one
// statement.
bool runSchemaStatement(sqlite3* db, const std::string& sql, const SchemaGuard& guard, std::string& error) {
  sqlite3_set_authorizer(db, authorizeSchema, const_cast<SchemaGuard*>(&guard));
  sqlite3_stmt* statement = nullptr;
  const char* tail = nullptr;
  int rc = sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, &tail);
  if (rc == SQLITE_OK && statement == nullptr) {
    rc = SQLITE_ERROR;
    error = "not a statement";
  } else if (rc == SQLITE_OK && tail != nullptr && std::strspn(tail, " \t\r\n;") != std::strlen(tail)) {
    rc = SQLITE_ERROR;
    error = "more than one statement";
  } else if (rc == SQLITE_OK) {
    rc = sqlite3_step(statement) == SQLITE_DONE ? SQLITE_OK : SQLITE_ERROR;
  }
  if (rc != SQLITE_OK && error.empty()) error = sqlite3_errmsg(db);
  sqlite3_finalize(statement);
  sqlite3_set_authorizer(db, nullptr, nullptr);
  return rc == SQLITE_OK;
}

// Both connections, closed together on every path; the copy's transaction is
// rolled back unless it was committed.
struct Connections {
  sqlite3* plain = nullptr;
  sqlite3* encrypted = nullptr;
  bool inTransaction = false;
  ~Connections() {
    if (inTransaction) sqlite3_exec(encrypted, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(plain);
    sqlite3_close(encrypted);
  }
  bool fail(const std::string& message, sqlite3* db) {
    log::Error(kDictionaryLog, log::Join(message, (db ? sqlite3_errmsg(db) : "")));
    return false;
  }
};

bool copyTableDefinition(Connections& c, const std::string& table) {
  sqlite3_stmt* query = nullptr;
  const std::string sql = "SELECT sql FROM sqlite_master WHERE type='table' AND name='" + table + "';";
  if (sqlite3_prepare_v2(c.plain, sql.c_str(), -1, &query, nullptr) != SQLITE_OK) {
    return c.fail("Failed to prepare schema statement for " + table + ": ", c.plain);
  }
  const bool found = sqlite3_step(query) == SQLITE_ROW;
  const auto* text = found ? reinterpret_cast<const char*>(sqlite3_column_text(query, 0)) : nullptr;
  const std::string definition = text ? text : "";
  sqlite3_finalize(query);
  if (!found) return c.fail(table + " table not found in source database.", nullptr);
  std::string error;
  if (!runSchemaStatement(c.encrypted, definition, SchemaGuard{table, false}, error)) {
    return c.fail("Failed to create table " + table + " in encrypted database: " + error, nullptr);
  }
  return true;
}

bool copyIndexDefinitions(Connections& c) {
  sqlite3_stmt* query = nullptr;
  if (sqlite3_prepare_v2(c.plain,
                         "SELECT sql FROM sqlite_master WHERE type='index' AND tbl_name IN ('sources', 'dictionary');",
                         -1, &query, nullptr) != SQLITE_OK) {
    return c.fail("Failed to prepare index statement: ", c.plain);
  }
  bool ok = true;
  while (ok && sqlite3_step(query) == SQLITE_ROW) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(query, 0));
    if (text == nullptr) continue;  // an automatic index has no statement of its own
    std::string error;
    if (!runSchemaStatement(c.encrypted, text, SchemaGuard{"", true}, error)) {
      ok = c.fail("Failed to create index in encrypted database: " + error, nullptr);
    }
  }
  sqlite3_finalize(query);
  return ok;
}

// Copies every row of one table; `integers` marks the columns bound as
// integers (the others as text). Stops at the first row the encrypted table
// refuses.
bool copyRows(Connections& c, const std::string& table, const char* selectSql, const char* insertSql,
              const std::set<int>& integers) {
  sqlite3_stmt* select = nullptr;
  sqlite3_stmt* insert = nullptr;
  if (sqlite3_prepare_v2(c.plain, selectSql, -1, &select, nullptr) != SQLITE_OK) {
    return c.fail("Failed to prepare select statement for " + table + ": ", c.plain);
  }
  if (sqlite3_prepare_v2(c.encrypted, insertSql, -1, &insert, nullptr) != SQLITE_OK) {
    sqlite3_finalize(select);
    return c.fail("Failed to prepare insert statement for " + table + ": ", c.encrypted);
  }
  bool ok = true;
  int rc = SQLITE_ROW;
  while (ok && (rc = sqlite3_step(select)) == SQLITE_ROW) {
    const int columns = sqlite3_column_count(select);
    for (int i = 0; i < columns; ++i) {
      if (sqlite3_column_type(select, i) == SQLITE_NULL) {
        sqlite3_bind_null(insert, i + 1);
      } else if (integers.count(i)) {
        sqlite3_bind_int(insert, i + 1, sqlite3_column_int(select, i));
      } else {
        sqlite3_bind_text(insert, i + 1, reinterpret_cast<const char*>(sqlite3_column_text(select, i)),
                          sqlite3_column_bytes(select, i), SQLITE_TRANSIENT);
      }
    }
    if (sqlite3_step(insert) != SQLITE_DONE) {
      ok = c.fail("Failed to insert into encrypted " + table + " table: ", c.encrypted);
    }
    sqlite3_reset(insert);
  }
  if (ok && rc != SQLITE_DONE) ok = c.fail("Failed to read " + table + " rows from source database: ", c.plain);
  sqlite3_finalize(select);
  sqlite3_finalize(insert);
  return ok;
}

}  // namespace

bool encryptDB(const char* plainPath, const char* encryptedPath, const char* key) {
  Connections c;
  if (sqlite3_open_v2(plainPath, &c.plain, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    return c.fail("Can't open source database: ", c.plain);
  }
  if (sqlite3_open(encryptedPath, &c.encrypted) != SQLITE_OK) {
    return c.fail("Can't open encrypted database: ", c.encrypted);
  }
  if (sqlite3_key(c.encrypted, key, static_cast<int>(std::strlen(key))) != SQLITE_OK) {
    return c.fail("Can't set key on encrypted database: ", c.encrypted);
  }
  if (sqlite3_exec(c.encrypted, "BEGIN TRANSACTION", nullptr, nullptr, nullptr) != SQLITE_OK) {
    return c.fail("Failed to begin transaction: ", c.encrypted);
  }
  c.inTransaction = true;
  for (const char* table : {"sources", "dictionary"}) {
    if (!copyTableDefinition(c, table)) return false;
  }
  if (!copyIndexDefinitions(c)) return false;
  if (!copyRows(c, "sources", "SELECT id, description FROM sources;",
                "INSERT INTO sources (id, description) VALUES (?, ?);", {0})) {
    return false;
  }
  if (!copyRows(c, "dictionary", "SELECT word, definition, viewed, bookmark, source FROM dictionary;",
                "INSERT INTO dictionary (word, definition, viewed, bookmark, source) VALUES (?, ?, ?, ?, ?);",
                {3, 4})) {
    return false;
  }
  if (sqlite3_exec(c.encrypted, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
    return c.fail("Failed to commit transaction: ", c.encrypted);
  }
  c.inTransaction = false;
  return true;
}

}  // namespace velmor::dictdata
