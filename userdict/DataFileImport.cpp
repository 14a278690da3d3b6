// Import of a dictionary-data file into the store, in one transaction.
#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "userdict/DataFileCodec.h"
#include "userdict/DataFileReader.h"
#include "userdict/DataFileTables.h"
#include "userdict/QuorinUserDictionary.h"
#include "userdict/SqliteStatement.h"
#include "userdict/StoreMessages.h"
#include "userdict/WriteTransaction.h"

namespace velmor::userdict {

namespace {

constexpr char kTooLarge[] = "larger than 128 MB";

// The file's bytes, when it can be read and holds at most `limit` bytes (else
// *tooLarge is set).
std::optional<std::string> readFileUpTo(const std::string& path, size_t limit, bool& tooLarge) {
  tooLarge = false;
  std::error_code error;
  if (std::filesystem::is_directory(path, error)) return std::nullopt;
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return std::nullopt;
  const std::streamoff size = in.tellg();
  if (size < 0) return std::nullopt;
  if (static_cast<std::uintmax_t>(size) > limit) {
    tooLarge = true;
    return std::nullopt;
  }
  std::string bytes(static_cast<size_t>(size), '\0');
  in.seekg(0);
  if (!in.read(bytes.data(), size)) return std::nullopt;
  return bytes;
}

// The file's JSON text (unpacked and unscrambled for the scrambled kind);
// nullopt after a message when it cannot be had. Neither kind may hold a
// document longer than kMaxDocumentSize.
std::optional<std::string> readDocumentText(const std::string& path, bool scrambled) {
  bool tooLarge = false;
  std::optional<std::string> bytes = readFileUpTo(path, velmor::userdict::kMaxDocumentSize, tooLarge);
  if (!bytes) {
    if (!tooLarge) {
      log::Error(kStoreLog, "Unable to open file for reading: " + path);
    } else if (scrambled) {
      log::Error(kStoreLog, std::string("Decompression failed: the content is ") + kTooLarge);
    } else {
      log::Error(kStoreLog, std::string("The file is ") + kTooLarge + ": " + path);
    }
    return std::nullopt;
  }
  if (!scrambled) return bytes;
  // A well-packed file may hold far more than ten times its size.
  std::optional<std::string> text =
      velmor::userdict::zlibInflate(*bytes, velmor::userdict::kMaxDocumentSize, &tooLarge);
  bytes.reset();
  if (!text) {
    log::Error(kStoreLog,
               tooLarge ? std::string("Decompression failed: the content is ") + kTooLarge : "Decompression failed");
    return std::nullopt;
  }
  velmor::userdict::scrambleWithKey(*text, velmor::userdict::dataFileKey());
  return text;
}

std::int64_t largestWordId(sqlite3* db) {
  velmor::userdict::Statement select(db, "SELECT MAX(id) FROM words;");
  return select.step() == SQLITE_ROW ? select.columnInt64(0) : 0;
}

}  // namespace

bool QuorinUserDictionary::executeStatement(const std::u16string& sql) {
  auto guard = lock();
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare16_v2(m_db, sql.data(), static_cast<int>(sql.size() * sizeof(char16_t)), &statement, nullptr) !=
      SQLITE_OK) {
    log::Error(kStoreLog, "Failed to prepare statement: " + velmor::userdict::dbMessage(m_db));
    sqlite3_finalize(statement);
    return false;
  }
  const int rc = sqlite3_step(statement);
  sqlite3_finalize(statement);
  return rc == SQLITE_DONE;
}

bool QuorinUserDictionary::importDatabaseFromJson(const std::string& path, bool merge, bool scrambled) {
  auto guard = lock();
  try {
    const std::optional<std::string> text = readDocumentText(path, scrambled);
    if (!text) return false;
    // The document is followed through once here and once per table below;
    // it is never built in memory.
    velmor::userdict::DataFileReader reader(*text);
    std::string parseError;
    if (!reader.survey(&parseError)) {
      log::Error(kStoreLog, "JSON parsing failed: " + parseError);
      return false;
    }
    if (!reader.hasData()) {
      log::Error(kStoreLog, "JSON does not contain 'data' key");
      return false;
    }
    // A replace empties the store: never for a file that holds no tables.
    if (!merge && !reader.dataIsObject()) {
      log::Error(kStoreLog, "JSON 'data' is not an object of tables");
      return false;
    }
    // Taking the write lock at once, the import cannot fail half-way on the
    // other program's lock after reading. Any failure below rolls it back.
    velmor::userdict::WriteTransaction transaction(m_db);
    if (!transaction.began()) {
      // Inside a transaction the caller holds open the import writes nothing
      // and says nothing; a store without connection says so.
      if (m_db == nullptr) log::Error(kStoreLog, "Failed to prepare statement: " + transaction.error());
      return false;
    }
    velmor::userdict::DataImport import;
    import.db = m_db;
    import.merge = merge;
    if (!merge) {
      // Emptied inside the transaction: a failed import leaves the store as it was.
      std::string error;
      if (!deleteAllRows(&error)) {
        log::Error(kStoreLog, "Failed to empty the store for the import: " + error);
        return false;
      }
    }
    import.idCounter = largestWordId(m_db);
    if (reader.dataIsObject() && !velmor::userdict::importDataTables(import, reader)) return false;
    if (import.rowsLeftOut > 0) {
      log::Error(kStoreLog,
                 "Left out " + std::to_string(import.rowsLeftOut) + " rows that refer to words the file does not hold");
    }
    if (import.shortcutsLeftOut > 0) {
      log::Error(kStoreLog,
                 "Left out " + std::to_string(import.shortcutsLeftOut) + " shortcuts that other words already hold");
    }
    return transaction.commit();
  } catch (const std::exception& e) {
    log::Error(kStoreLog, std::string("Import of the dictionary data failed: ") + e.what());
    return false;
  } catch (...) {
    log::Error(kStoreLog, "Import of the dictionary data failed");
    return false;
  }
}

}  // namespace velmor::userdict
