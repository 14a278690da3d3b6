// The per-user word store shared by the input method and the word-list
// editor: one SQLCipher-encrypted SQLite database of words (with shortcut,
// emoji flag, frequency, last use and keep level), annotations, other-script
// representations, word pairs and triples, metadata and a blacklist.
//
// Each program opens its own store object on the same file. Every public
// operation holds the object's mutex, so the editor's threads never interleave
// statements or transactions on the one connection; between the two programs
// a short busy timeout lets a write wait for the other's lock.
//
// Text arguments are wide strings (one code point per element); paths are
// UTF-8 byte strings. The operations are spread over one file per concern:
// QuorinUserDictionary.cpp (opening and lifetime), StoreWipe.cpp, WordAdds.cpp,
// EmojiLookup.cpp, WordEdits.cpp, Annotations.cpp, Blacklist.cpp,
// Listings.cpp, Counts.cpp.
#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "userdict/DatabasePath.h"
#include "userdict/SqliteText.h"
#include "userdict/TamilText.h"
#include "userdict/WordDetails.h"

struct sqlite3;

// Keep levels of the words table.
inline constexpr int kKeepLearned = 0;    // learned while typing or mined; prunable
inline constexpr int kKeepUser = 1;       // added by the user
inline constexpr int kKeepProtected = 2;  // never deleted, pruned or listed (annotation imports)

// Limits of the writes.
inline constexpr size_t kMaxWordLength = 100;         // characters of a stored entry
inline constexpr int kMaxUseCount = 10000000;         // cap of every frequency
inline constexpr int kMaxBlacklistEntries = 1000;     // capacity of the blacklist
inline constexpr int kBusyTimeoutMilliseconds = 500;  // wait for the other program's lock

// Result codes of addWord and addSingleWord (a positive value is a row id).
inline constexpr int kAddWordTooLong = -1;
inline constexpr int kAddBadShortcut = -2;
inline constexpr int kAddBadWord = -3;
inline constexpr int kAddLimitReached = -4;
inline constexpr int kAddShortcutTaken = -5;
inline constexpr int kAddBadKeep = -6;
inline constexpr int kAddNotStored = -7;

// Results of changeWordDetails.
inline constexpr int kChangeDone = 0;
inline constexpr int kChangeShortcutTaken = -5;
inline constexpr int kChangeNoSuchWord = -100;

// Results of addToBlacklist.
inline constexpr int kBlacklistStored = 0;
inline constexpr int kBlacklistFailed = 1;
inline constexpr int kBlacklistFull = 2;

class QuorinUserDictionary {
 public:
  QuorinUserDictionary() = default;
  ~QuorinUserDictionary();
  QuorinUserDictionary(const QuorinUserDictionary&) = delete;
  QuorinUserDictionary& operator=(const QuorinUserDictionary&) = delete;

  // ---- Opening and lifetime (QuorinUserDictionary.cpp, StoreWipe.cpp) ----

  // Opens (creating when missing), keys and sets up the database. False, with
  // a line on standard error, for an empty path, a store already open, a file
  // that cannot be opened, or a file that cannot be read under the key (made
  // under another key, or not a database).
  bool initialize(const std::string& path);
  // Runs the schema script; failures are reported on standard error only.
  void createTables();
  bool isDbInitialized() const;
  // The file name of the connection's main database, or
  // "getDBPath :  db is NULL" without a connection.
  std::string getDBPath();
  // Empties every table in one transaction, then compacts the file.
  bool deleteAllData();
  // Row callback for the library's one-shot execute call: appends the first
  // column (UTF-8, converted to UTF-16) to the std::vector<std::u16string> that
  // `list` points to. Always 0.
  static int callback(void* list, int columnCount, char** values, char** columnNames);

  // ---- Word, pair and triple adds (WordAdds.cpp, EmojiLookup.cpp) ----

  // A text of several Tamil words stores every word with its pairs and
  // triples; with a shortcut the whole text is then stored as one entry.
  int addWord(const std::wstring& text, const std::optional<std::wstring>& shortcut, int keep, int wordLimit,
              const std::optional<std::wstring>& annotation, int emoji);
  int addSingleWord(const std::wstring& word, const std::optional<std::wstring>& shortcut, int keep, int wordLimit,
                    const std::optional<std::wstring>& annotation, int emoji);
  int addBigram(const std::wstring& first, const std::wstring& second, int keep, int wordLimit);
  int addTrigram(const std::wstring& first, const std::wstring& second, const std::wstring& third, int keep,
                 int wordLimit);
  // The id of the row holding exactly this text (0 when none), counting one
  // more use of it when asked.
  int getEmojiWordId(const std::wstring& word, bool countUse);
  // Clears the shortcut from every other row that holds it.
  void ensureUniqueShortcut(const std::wstring& word, const std::wstring& shortcut);

  // ---- Edits and deletes (WordEdits.cpp, Annotations.cpp) ----

  void deleteWord(const std::wstring& word);
  int changeWordDetails(const std::wstring& word, const std::optional<std::wstring>& shortcut,
                        const std::optional<std::wstring>& annotation);
  void addAnnotation(const std::wstring& word, const std::wstring& annotation);
  bool removeAnnotationForWord(const std::wstring& word);

  // ---- Blacklist (Blacklist.cpp) ----

  int addToBlacklist(const std::wstring& entry);
  bool isWordBlacklisted(const std::wstring& word);
  bool removeFromBlacklist(const std::wstring& entry);
  std::vector<std::wstring> getBlacklistedWords();

  // ---- Editor listings and counts (Listings.cpp, Counts.cpp) ----

  std::vector<std::wstring> getWords(int rowsPerPage, int page, bool& hasMore, const std::wstring& filter);
  std::vector<std::wstring> getEmojis(int rowsPerPage, int page, bool& hasMore, const std::wstring& filter);
  std::vector<std::wstring> getAnnotations(int rowsPerPage, int page, bool& hasMore, const std::wstring& filter);
  // The word's display text, or "WordNotFound".
  std::wstring getWordDetails(const std::wstring& word);
  int getWordCount(int maxKeep);
  int getAnnotationCount();
  int getEmojiCount();

  // ---- Word-list and dictionary-data files (CsvFiles.cpp, TextImports.cpp,
  // AnnotationFiles.cpp, DataFileExport.cpp, DataFileImport.cpp,
  // DataFileValidation.cpp) ----
  //
  // Paths are UTF-8 byte strings. The text imports hand every entry to the
  // word, annotation and blacklist writes above and count only the entries
  // the store accepted; they raise a runtime error when the file cannot be
  // opened, and, after importing the lines before it, when a line is not
  // valid UTF-8 (the message names the line).

  // The word-list CSV file (RFC 4180; header "Word","Shortcut","Annotation",
  // "Emoji"). Results: rows written / words added, or -1 with a message.
  int exportWordsToCSVFile(const std::string& path);
  int importWordsFromCSVFile(const std::string& path);
  // Lines "shortcut,word,flag" ("1" for an emoji entry), at the user level.
  int importShortcutsFromTextFile(const std::string& path);
  // Lines "word : annotation"; words are stored protected.
  int importAnnotationsFromTextFile(const std::string& path);
  // The marker line "# annotations", then one line per annotated word.
  int exportAnnotationsToTextFile(const std::string& path);
  // One entry a line; a trailing '*' makes a prefix entry.
  int importBlacklistFromTextFile(const std::string& path);
  // True when the file's first line is a marker line of the annotations file.
  static bool isAnnotationFile(const std::string& path);
  static bool isAnnotationMark(const std::wstring& line);
  // "OK", or the first problem of the annotations file as a message.
  static std::string validateAnnotationFile(const std::string& path);

  // The dictionary-data file: every row of every table as one compact JSON
  // document, plain or scrambled (XORed with the data-file key, then one zlib
  // stream). False after one line on standard error on any failure; the
  // export replaces the file only with a complete one, and a failed import
  // leaves the store as it was. A replace (merge false) empties the store
  // inside the import's transaction.
  bool exportDatabaseToJson(const std::string& path, bool scrambled);
  bool importDatabaseFromJson(const std::string& path, bool merge, bool scrambled);
  // Runs one statement of the import's own transaction control ("BEGIN ...",
  // "COMMIT;", "ROLLBACK;"); true when it ran to completion. Callers pass
  // fixed statement text only, never text taken from a file.
  bool executeStatement(const std::u16string& sql);

  // Counts of the store now and after merging a plain dictionary-data file.
  struct MergeImpact {
    std::int64_t currentWords = 0;
    std::int64_t wordsAfterMerge = 0;
    std::int64_t currentBigrams = 0;
    std::int64_t bigramsAfterMerge = 0;
    std::int64_t currentTrigrams = 0;
    std::int64_t trigramsAfterMerge = 0;
    std::int64_t currentBlacklist = 0;
    std::int64_t blacklistAfterMerge = 0;
  };
  // True when every row of the plain file's bigrams, blacklist, trigrams and
  // words tables carries its required fields (not null).
  static bool isJsonDataClean(const std::string& path, bool requireDataKey);
  // Pairs and triples are counted by the texts of their words, as the merge
  // attaches them. All zeros after a message when the file cannot be read.
  MergeImpact analyzeMergeImpact(const std::string& path);

 private:
  friend class QuorinUserDictionaryTestAccess;  // tests reach the connection

  // Held by every public operation (recursive: operations call each other).
  std::unique_lock<std::recursive_mutex> lock() const { return std::unique_lock(mutex_); }

  // Deletes the rows of every table (inside the caller's transaction); false
  // with the library's message in *error at the first failure.
  bool deleteAllRows(std::string* error);

  sqlite3* db_ = nullptr;
  bool initialized_ = false;
  mutable std::recursive_mutex mutex_;
};
