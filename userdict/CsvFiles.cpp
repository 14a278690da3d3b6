// The word-list CSV file: export of every word with its shortcut, annotation
// and emoji flag, and import of such a file at the user keep level.
#include <sqlite3.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "shared/text/StringConvert.h"
#include "userdict/CsvFormat.h"
#include "userdict/QuorinUserDictionary.h"
#include "userdict/SqliteStatement.h"
#include "userdict/StoreError.h"
#include "userdict/StoreMessages.h"
#include "userdict/TextFileLines.h"
#include "userdict/WriteTransaction.h"

namespace velmor::userdict {

using velmor::userdict::Statement;

namespace {

constexpr int kCsvWordLimit = 2000;

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

// The emoji field read as a decimal integer from its start (leading white
// space and a sign allowed, anything after the digits ignored). Empty means 0;
// nullopt when the field does not start with a number that fits an int.
std::optional<int> parseEmojiValue(const std::string& field) {
  if (field.empty()) return 0;
  errno = 0;
  char* end = nullptr;
  const long value = std::strtol(field.c_str(), &end, 10);
  if (end == field.c_str() || errno == ERANGE || value < INT_MIN || value > INT_MAX) return std::nullopt;
  return static_cast<int>(value);
}

// Runs the writes of one row in a transaction of their own, so that a row is
// stored whole or not at all. Another program's write lock is waited out,
// also when it meets the commit (nothing of the row is then written, and the
// row is written again). Raises StoreError when the database cannot be
// written for another reason.
//
// Only the begin and the commit can meet another connection's lock: once the
// transaction has begun it holds the write lock (of the write-ahead log, or
// the reserved lock of a rollback journal, where a page cache that cannot get
// the exclusive lock to spill grows instead of failing), so the row's own
// statements never do.
template <typename Row>
int storeRow(sqlite3* db, Row row) {
  for (;;) {
    WriteTransaction transaction(db, WriteTransaction::WaitForLock{});
    if (!transaction.began()) raiseStoreFailure(transaction.errorCode(), transaction.error());
    const int id = row();
    if (transaction.commit()) return id;
    const int code = transaction.errorCode() & 0xFF;
    if (code != SQLITE_BUSY && code != SQLITE_LOCKED) raiseStoreFailure(transaction.errorCode(), transaction.error());
  }
}

// Whether the word is stored, and then whether it counts towards the user's
// word limit (a user-level word that is not an emoji). Raises StoreError when
// the database cannot be read.
std::optional<bool> userWordState(sqlite3* db, const std::u16string& word) {
  Statement select(db, "SELECT keep = 1 AND emoji = 0 FROM words WHERE word = ?;");
  if (!select.ok()) raiseStoreFailure(sqlite3_extended_errcode(db), "Failed to read a word: " + dbMessage(db));
  select.bindText16(1, word);
  const int rc = select.step();
  if (rc == SQLITE_ROW) return select.columnInt(0) != 0;
  if (rc != SQLITE_DONE) raiseStoreFailure(rc, "Failed to read a word: " + select.message());
  return std::nullopt;
}

int countUserWords(sqlite3* db) {
  Statement count(db, "SELECT COUNT(*) FROM words WHERE keep = 1 AND emoji = 0;");
  const int rc = count.ok() ? count.step() : sqlite3_extended_errcode(db);
  if (rc != SQLITE_ROW) raiseStoreFailure(rc, "Failed to count the words: " + dbMessage(db));
  return count.columnInt(0);
}

std::optional<std::wstring> optionalField(const std::vector<std::string>& fields, size_t index) {
  if (index >= fields.size() || fields[index].empty()) return std::nullopt;
  return text::utf8ToWstring(fields[index]);
}

}  // namespace

int QuorinUserDictionary::exportWordsToCSVFile(const std::string& path) {
  auto guard = lock();
  Statement select(m_db,
                   "SELECT w.word, w.shortcut, a.annotation, w.emoji FROM words w LEFT JOIN annotations a ON w.id = "
                   "a.word_id ORDER BY w.word;");
  if (!select.ok()) {
    log::Error(kStoreLog, "Failed to prepare statement: " + velmor::userdict::dbMessage(m_db));
    return -1;
  }
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
  if (!file) {
    log::Error(kStoreLog, "Failed to open CSV file for writing.");
    return -1;
  }
  bool written = std::fputs("\"Word\",\"Shortcut\",\"Annotation\",\"Emoji\"\n", file.get()) >= 0;
  int count = 0;
  int rc;
  while ((rc = select.step()) == SQLITE_ROW) {
    using velmor::userdict::csvQuote;
    const std::string line = csvQuote(select.columnUtf8(0)) + "," + csvQuote(select.columnUtf8(1)) + "," +
                             csvQuote(select.columnUtf8(2)) + "," + std::to_string(select.columnInt(3)) + "\n";
    written = written && std::fwrite(line.data(), 1, line.size(), file.get()) == line.size();
    ++count;
  }
  if (rc != SQLITE_DONE) {
    log::Error(kStoreLog, "Error reading data: " + select.message());
    return -1;
  }
  // A full disk or a failed write must not be reported as an exported list.
  const bool closed = std::fclose(file.release()) == 0;
  if (!written || !closed) {
    log::Error(kStoreLog, "Failed to write CSV file.");
    return -1;
  }
  return count;
}

int QuorinUserDictionary::importWordsFromCSVFile(const std::string& path, CsvImportReport* report) {
  auto guard = lock();
  const std::optional<std::string> bytes = velmor::userdict::readWholeFile(path);
  if (!bytes) {
    log::Error(kStoreLog, "Failed to open CSV file for reading: " + path);
    return -1;
  }
  using velmor::userdict::shownText;
  const std::vector<velmor::userdict::CsvRecord> records = velmor::userdict::parseCsvRecords(*bytes);
  CsvImportReport counts;
  // The user's words are counted once for the limit and then kept as a
  // running count, so that a row costs the same whatever the store's size.
  // Only this store adds words at the user level, and it lets one operation
  // in at a time; learned words (the input method's) do not count.
  std::optional<int> userWords;
  // The first record is the header, whatever it holds.
  for (size_t r = 1; r < records.size(); ++r) {
    const velmor::userdict::CsvRecord& record = records[r];
    try {
      const std::vector<std::string>& fields = record.fields;
      if (fields.empty() || fields[0].empty()) {
        ++counts.dropped;
        continue;
      }
      const std::wstring word = text::utf8ToWstring(fields[0]);
      const std::optional<std::wstring> shortcut = optionalField(fields, 1);
      const std::optional<std::wstring> annotation = optionalField(fields, 2);
      std::optional<int> emoji = parseEmojiValue(fields.size() > 3 ? fields[3] : std::string());
      if (!emoji) {
        log::Error(kStoreLog, "Invalid emoji value for word: " + shownText(fields[0], record.line));
        emoji = 0;
      }
      const std::u16string word16 = text::wstringToU16string(word);
      bool isNew = false;
      int counted = 0;  // the row's change to the user's words
      const int id = storeRow(m_db, [&] {
        if (!userWords) userWords = countUserWords(m_db);
        const std::optional<bool> before = userWordState(m_db, word16);
        isNew = !before;
        // The limit refuses new words only, as addSingleWord's own check does.
        if (isNew && *userWords >= kCsvWordLimit) return kAddLimitReached;
        const int stored = addSingleWord(word, shortcut, kKeepUser, 0, annotation, *emoji);
        const std::optional<bool> after = stored >= 1 ? userWordState(m_db, word16) : before;
        counted = (after.value_or(false) ? 1 : 0) - (before.value_or(false) ? 1 : 0);
        return stored;
      });
      if (id >= 1) {
        *userWords += counted;
        ++counts.added;
        if (isNew) ++counts.newWords;
      } else {
        ++counts.dropped;
        log::Error(kStoreLog, "Failed to add word: " + shownText(fields[0], record.line));
      }
    } catch (const StoreError& e) {
      counts.notImported = static_cast<int>(records.size() - r);
      counts.stopReason = sqlite3_errstr(e.code());
      log::Error(kStoreLog, "Import stopped at line " + std::to_string(record.line) + ": " + e.what());
      break;
    } catch (const std::exception& e) {
      log::Error(kStoreLog, "Error processing line: " + shownText(record.text, record.line));
      log::Error(kStoreLog, std::string("Exception: ") + e.what());
      ++counts.dropped;
    }
  }
  std::string summary = "Import completed: " + std::to_string(counts.added) + " words imported, " +
                        std::to_string(counts.dropped) + " words dropped.";
  if (counts.notImported > 0) {
    summary += " " + std::to_string(counts.notImported) + " words not imported: " + counts.stopReason + ".";
  }
  log::Info(kStoreLog, summary);
  if (report) *report = counts;
  return counts.added;
}

}  // namespace velmor::userdict
