// Export of the whole store into one dictionary-data file: a compact JSON
// document of every row of the seven tables, plain or scrambled.
#include <sqlite3.h>

#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <random>
#include <string>

#include "userdict/DataFileCodec.h"
#include "userdict/QuorinUserDictionary.h"
#include "userdict/SqliteStatement.h"
#include "userdict/StoreMessages.h"

namespace velmor::userdict {

using velmor::userdict::execSql;
using Json = nlohmann::json;

namespace {

const char* const kTables[] = {"words",    "annotations", "word_representations", "bigrams", "trigrams",
                               "metadata", "blacklist"};

Json columnValue(sqlite3_stmt* statement, int column) {
  switch (sqlite3_column_type(statement, column)) {
    case SQLITE_INTEGER:
      return sqlite3_column_int64(statement, column);
    case SQLITE_FLOAT:
      return sqlite3_column_double(statement, column);
    case SQLITE_TEXT: {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
      return std::string(text ? text : "", static_cast<size_t>(sqlite3_column_bytes(statement, column)));
    }
    case SQLITE_NULL:
      return nullptr;
    default:
      return "UNSUPPORTED_TYPE";
  }
}

// Every row of the table as an array of objects keyed by column name; false,
// with a message, when the table cannot be read to its end.
bool readTable(sqlite3* db, const std::string& table, Json& rows) {
  velmor::userdict::Statement select(db, "SELECT * FROM " + table + ";");
  if (!select.ok()) {
    log::Error(kStoreLog, "Failed to prepare statement: " + velmor::userdict::dbMessage(db));
    return false;
  }
  rows = Json::array();
  const int columns = sqlite3_column_count(select.get());
  int rc;
  while ((rc = select.step()) == SQLITE_ROW) {
    Json row = Json::object();
    for (int c = 0; c < columns; ++c) row[sqlite3_column_name(select.get(), c)] = columnValue(select.get(), c);
    rows.push_back(std::move(row));
  }
  if (rc != SQLITE_DONE) {
    log::Error(kStoreLog, "Failed to read the " + table + " table: " + select.message());
    return false;
  }
  return true;
}

// All tables read inside one savepoint, so the file shows one moment of the
// store even while the other program writes.
bool readAllTables(sqlite3* db, Json& data) {
  std::string error;
  if (execSql(db, "SAVEPOINT dictionary_data_export;", &error) != SQLITE_OK) {
    log::Error(kStoreLog, "Failed to begin reading the store: " + error);
    return false;
  }
  bool ok = true;
  for (const char* table : kTables) {
    Json rows;
    if (!readTable(db, table, rows)) {
      ok = false;
      break;
    }
    data[table] = std::move(rows);
  }
  execSql(db, "RELEASE dictionary_data_export;");
  return ok;
}

std::string temporaryPathFor(const std::string& path) {
  std::random_device random;
  char suffix[32];
  std::snprintf(suffix, sizeof suffix, ".part-%08x%08x", random(), random());
  return path + suffix;
}

// Writes the bytes to a new file beside `path` and renames it into place, so
// an earlier file at `path` is replaced only by a complete one.
bool writeFileAtomically(const std::string& path, const std::string& bytes) {
  const std::string temporary = temporaryPathFor(path);
  std::FILE* file = std::fopen(temporary.c_str(), "wbx");
  if (file == nullptr) {
    log::Error(kStoreLog, "Unable to open file for writing: " + path);
    return false;
  }
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  const bool closed = std::fclose(file) == 0;
  std::error_code ignored;
  if (!written || !closed) {
    log::Error(kStoreLog, "Unable to write file: " + path);
    std::filesystem::remove(temporary, ignored);
    return false;
  }
  std::error_code renameError;
  std::filesystem::rename(temporary, path, renameError);
  if (renameError) {
    log::Error(kStoreLog, "Unable to write file: " + path + ": " + renameError.message());
    std::filesystem::remove(temporary, ignored);
    return false;
  }
  return true;
}

}  // namespace

bool QuorinUserDictionary::exportDatabaseToJson(const std::string& path, bool scrambled) {
  auto guard = lock();
  try {
    Json data = Json::object();
    if (!readAllTables(m_db, data)) return false;
    Json root = Json::object();
    root["data"] = std::move(data);
    // Text that is not UTF-8 cannot stand in JSON: such a character is written
    // as U+FFFD rather than losing the whole backup.
    std::string text = root.dump(-1, ' ', false, Json::error_handler_t::replace);
    if (scrambled) {
      velmor::userdict::scrambleWithKey(text, velmor::userdict::dataFileKey());
      std::optional<std::string> compressed = velmor::userdict::zlibCompress(text);
      if (!compressed) {
        log::Error(kStoreLog, "Compression failed");
        return false;
      }
      text = std::move(*compressed);
    }
    return writeFileAtomically(path, text);
  } catch (const std::exception& e) {
    log::Error(kStoreLog, std::string("Export of the dictionary data failed: ") + e.what());
    return false;
  }
}

}  // namespace velmor::userdict
