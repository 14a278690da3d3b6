// The user's own dictionaries: import of a custom dictionary file, ids by
// name, single entries, deletion, the list of names and the JSON import.
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "apps/dictionary/data/CustomDictionaryText.h"
#include "apps/dictionary/data/DictionaryManager.h"
#include "apps/dictionary/data/StoreSupport.h"
#include "shared/text/StringConvert.h"

namespace velmor::dictdata {

namespace {

using velmor::dictdata::Statement;
using velmor::dictdata::throwWithMessage;

// Entries of an import committed together. One commit per entry would cost
// a disk sync each; the other connection's readers only wait for the short
// commits.
constexpr int kImportBatch = 100;

// An open write transaction over an import's statements, committed every
// kImportBatch entries and when the import ends. An import that ends by an
// error still commits what it added before (as one commit per entry would);
// a commit that fails is an error of the import.
class ImportBatch {
 public:
  // SQLite does not nest transactions: when one is already open on db, BEGIN fails, m_open stays
  // false and the commits here do nothing, leaving the entries to that outer transaction.
  explicit ImportBatch(sqlite3* db) : m_db(db) { begin(); }
  ~ImportBatch() {
    // An exception leaving a destructor would end the program, so a failed commit is swallowed
    // here. Callers that need to know of it call commit() themselves first.
    try {
      commit();
    } catch (const std::exception&) {
      // Already leaving by another error, which is the one reported.
    }
  }
  ImportBatch(const ImportBatch&) = delete;
  ImportBatch& operator=(const ImportBatch&) = delete;

  void added() {
    // With a batch of 100, 247 entries are committed after the 100th and the 200th; the last 47
    // wait for the commit at the end of the import.
    if (++m_pending < kImportBatch) return;
    commit();
    begin();
  }

  // Commits the entries added so far; throws std::runtime_error when that
  // fails (the entries since the last commit are then rolled back).
  void commit() {
    if (!m_open) return;
    // Cleared before the attempt, so that after a failure the destructor does not try to commit
    // again.
    m_open = false;
    std::string error;
    if (velmor::userdict::execSql(m_db, "COMMIT", &error) != SQLITE_OK) {
      sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
      throw std::runtime_error("Failed to commit imported entries: " + error);
    }
  }

 private:
  void begin() {
    m_open = sqlite3_exec(m_db, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK;
    m_pending = 0;
  }

  sqlite3* m_db;
  bool m_open = false;
  int m_pending = 0;
};

}  // namespace

// The first usable line must be a header such as "DICTIONARY,My words"; the lines after it are
// word and definition pairs. Returns the number of entries added, -1 for a wrong header, or -2
// when the name belongs to a source below the custom range. A file that cannot be opened gives 0,
// as the reader then yields no line.
int DictionaryManager::ImportCsvData(const std::string& path) {
  // Opened before the header is read, so that a new source row is committed together with the
  // first entries.
  ImportBatch batch(db);
  velmor::dictdata::Utf8LineReader lines(path);
  bool headerExpected = true;
  int dictionaryId = -1;
  int added = 0;
  while (added < kMaxCustomImportEntries) {
    const std::optional<std::wstring> line = lines.next();
    if (!line) break;
    if (isAComment(*line)) continue;
    const std::vector<std::wstring> fields = split_csv(*line);
    // Applies before the header too: blank lines and lines with a single field are passed over
    // there, not answered with -1. Fields after the second are ignored.
    if (fields.size() < 2) continue;
    const std::wstring first = trim(fields[0]);
    const std::wstring second = trim(fields[1]);
    if (headerExpected) {
      if (toUpperCase(first) != L"DICTIONARY" || second.empty()) return -1;
      dictionaryId = GetSourceIdForDescription(second);
      if (dictionaryId < kFirstCustomDictionaryId) return -2;
      headerExpected = false;
      continue;
    }
    // A duplicate is not counted, so it uses up neither the import limit nor the batch.
    if (AddWord(text::wstringToU16string(first), text::wstringToU16string(second), dictionaryId)) {
      ++added;
      batch.added();
    }
  }
  // Called here and not left to the destructor, so that a failed commit reaches the caller as an
  // exception.
  batch.commit();
  return added;
}

// Finds the id by exact name, or adds a source for it. A name already used by a built-in source
// returns that lower id, which ImportCsvData turns into -2.
int DictionaryManager::GetSourceIdForDescription(const std::wstring& name) {
  const std::string name8 = text::wstring_to_string(name);
  {
    Statement find(db, "SELECT id FROM sources WHERE description = ?;");
    if (!find.ok()) throwWithMessage("Failed to prepare SQL statement: ", db);
    if (find.bindUtf8(1, name8) != SQLITE_OK) throwWithMessage("Failed to bind parameter: ", db);
    const int rc = find.step();
    if (rc == SQLITE_ROW) return find.columnInt(0);
    if (rc != SQLITE_DONE) throwWithMessage("Error querying database: ", db);
  }
  int newId = kFirstCustomDictionaryId + 1;
  {
    Statement highest(db, "SELECT MAX(id) FROM sources;");
    if (!highest.ok()) throwWithMessage("Failed to prepare SQL statement: ", db);
    // Without custom sources the new id is kFirstCustomDictionaryId + 1; if the highest id is ten
    // above that constant, the new one is eleven above. Once the highest source is deleted its id
    // is given out again, so words left under it would turn up in the next dictionary.
    if (highest.step() == SQLITE_ROW && highest.columnInt(0) >= newId) newId = highest.columnInt(0) + 1;
  }
  Statement insert(db, "INSERT INTO sources (id, description) VALUES (?, ?);");
  if (!insert.ok()) throwWithMessage("Failed to prepare SQL statement: ", db);
  if (insert.bindInt(1, newId) != SQLITE_OK || insert.bindUtf8(2, name8) != SQLITE_OK) {
    throwWithMessage("Failed to bind parameters: ", db);
  }
  if (insert.step() != SQLITE_DONE) throwWithMessage("Failed to insert new source: ", db);
  return newId;
}

// Only an exact repeat of word, definition and source is refused, with false; the same word with
// another definition, or in another dictionary, is added.
bool DictionaryManager::AddWord(const std::u16string& word, const std::u16string& definition, int source) {
  {
    Statement check(db, "SELECT COUNT(*) FROM dictionary WHERE word = ? AND definition = ? AND source = ?;");
    if (!check.ok()) throwWithMessage("Failed to prepare check statement: ", db);
    check.bindText16(1, word);
    check.bindText16(2, definition);
    check.bindInt(3, source);
    if (check.step() != SQLITE_ROW) throwWithMessage("Error checking existing word: ", db);
    if (check.columnInt(0) >= 1) return false;
  }
  Statement insert(db, "INSERT INTO dictionary (word, definition, source) VALUES (?, ?, ?);");
  if (!insert.ok()) throwWithMessage("Failed to prepare insert statement: ", db);
  insert.bindText16(1, word);
  insert.bindText16(2, definition);
  insert.bindInt(3, source);
  if (insert.step() != SQLITE_DONE) throwWithMessage("Insertion failed: ", db);
  return true;
}

int DictionaryManager::DeleteCustomWords(int source) {
  // Sources below the custom range are left alone.
  if (source < kFirstCustomDictionaryId) return 0;
  std::string error;
  // Outside the try block: if BEGIN fails because a transaction is already open, the rollback
  // below would undo that one's work.
  if (velmor::userdict::execSql(db, "BEGIN TRANSACTION", &error) != SQLITE_OK) {
    throw std::runtime_error("Failed to begin transaction: " + error);
  }
  try {
    int deleted = 0;
    {
      Statement words(db, "DELETE FROM dictionary WHERE source = ?;");
      if (!words.ok()) throwWithMessage("Failed to prepare delete words statement: ", db);
      words.bindInt(1, source);
      if (words.step() != SQLITE_DONE) throwWithMessage("Deletion of words failed: ", db);
      // Read before the next DELETE, since sqlite3_changes reports the latest one only; the result
      // counts words, without the source row.
      deleted = sqlite3_changes(db);
    }
    {
      Statement name(db, "DELETE FROM sources WHERE id = ?;");
      if (!name.ok()) throwWithMessage("Failed to prepare delete source statement: ", db);
      name.bindInt(1, source);
      if (name.step() != SQLITE_DONE) throwWithMessage("Deletion of source failed: ", db);
    }
    if (velmor::userdict::execSql(db, "COMMIT", &error) != SQLITE_OK) {
      throw std::runtime_error("Failed to commit transaction: " + error);
    }
    return deleted;
  } catch (...) {
    // Also reached when COMMIT fails. The rollback's own result is ignored, as the first error is
    // the one passed on.
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    throw;
  }
}

std::vector<std::wstring> DictionaryManager::GetCustomDictionaryNames() {
  // The bound is written out in the SQL, so a change to kFirstCustomDictionaryId does not reach
  // this list.
  Statement statement(db, "SELECT description FROM sources WHERE id >= 100 ORDER BY id;");
  if (!statement.ok()) throwWithMessage("Failed to prepare SQL statement: ", db);
  std::vector<std::wstring> names;
  int rc = SQLITE_ROW;
  while ((rc = statement.step()) == SQLITE_ROW) {
    if (!statement.columnIsNull(0)) names.push_back(text::utf8ToWstring(statement.columnUtf8(0)));
  }
  // The loop ends on an error as well as on the last row; only SQLITE_DONE means that the list is
  // complete.
  if (rc != SQLITE_DONE) throwWithMessage("Error querying database: ", db);
  return names;
}

// An object gives key and value pairs, while ["a","b"] gives the words "0" and "1". Database
// failures return false, but malformed JSON or a value that is not a string throws. No transaction
// is opened here and, unlike AddWord, no duplicates are looked for.
bool DictionaryManager::ImportJsonData(const std::string& json, int source) {
  const nlohmann::json pairs = nlohmann::json::parse(json, nullptr, true, false);
  Statement insert(db, "INSERT INTO dictionary (word, definition, source) VALUES (?, ?, ?)");
  if (!insert.ok()) return false;
  size_t index = 0;
  for (auto member = pairs.begin(); member != pairs.end(); ++member, ++index) {
    // An object's key; an array element's index; nothing for a single value.
    std::string key;
    if (pairs.is_object()) {
      key = member.key();
    } else if (pairs.is_array()) {
      key = std::to_string(index);
    }
    const std::u16string word = text::utf8ToUtf16(key);
    const std::u16string definition = text::utf8ToUtf16(member->get<std::string>());
    insert.bindText16(1, word);
    insert.bindText16(2, definition);
    insert.bindInt(3, source);
    if (insert.step() != SQLITE_DONE) return false;
    // Needed before the next round can bind new values.
    sqlite3_reset(insert.get());
  }
  insert.finalize();
  m_hasData = true;
  return true;
}

}  // namespace velmor::dictdata
