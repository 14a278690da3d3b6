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
#include <functional>
#include <initializer_list>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "userdict/DatabasePath.h"
#include "userdict/SqliteText.h"
#include "userdict/TamilText.h"
#include "userdict/WordDetails.h"
#include "userdict/WordPredictionTypes.h"

struct sqlite3;

namespace velmor::userdict {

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

// Results of changeWordDetails (which also refuses an entry as the adds do,
// with kAddWordTooLong, kAddBadShortcut or kAddBadWord).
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
  // that cannot be opened, a file that cannot be read under the key (made
  // under another key, or not a database), or one whose tables cannot be
  // created (a new file on a full disk).
  bool initialize(const std::string& path);
  // Whether the last initialize failed for want of space on the disk that
  // holds the file (it could be neither read nor made there), rather than
  // for a file that is damaged or made under another key.
  bool openFailedForSpace() const;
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
  // What one commit of the input method learns, as addWord (with `keep`),
  // addBigram after `lastWord` (when not empty) and addTrigram after
  // `earlierWord lastWord` (when both are not empty) would store it, keep 0
  // and no limit for the pair and the triple, in one write; each word's uses
  // (its own add and those of the pair and the triple it stands in) are
  // counted in one change of its row, not one per add. Only for words that
  // every add takes as they are (single Tamil words within the length, a
  // valid keep level): otherwise false, and nothing is written (the caller
  // makes the adds). Raises a StoreError when the write cannot be done.
  bool learnInOneWrite(const std::wstring& word, int keep, const std::wstring& lastWord,
                       const std::wstring& earlierWord);
  // Runs `writes` (calls of this store's operations) as one write of the
  // database: one commit and one sync for all of them, and a page they
  // change several times is written once. When the write cannot begin or
  // commit (another program's lock outlasting the busy wait, a full disk), or
  // `writes` raises an error, nothing of it is stored and the error is raised
  // (a StoreError for the first two). Inside a transaction already open it
  // just runs them.
  void writeTogether(const std::function<void()>& writes);

  // ---- Edits and deletes (WordEdits.cpp, Annotations.cpp) ----

  void deleteWord(const std::wstring& word);
  // Sets the word's shortcut (an absent or empty one clears it) and, when
  // given, its annotation (as annotationText keeps it; one empty then counts
  // as none). The word and the shortcut must obey the add's rules: a
  // shortcut that is a Tamil word, or without one a Tamil word.
  int changeWordDetails(const std::wstring& word, const std::optional<std::wstring>& shortcut,
                        const std::optional<std::wstring>& annotation);
  // Stores the word's annotation as annotationText keeps it, replacing any
  // earlier one.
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
  // The same pages and details as separate fields, as stored (an empty
  // shortcut or annotation absent): the editor shows and edits these, since a
  // word, shortcut or annotation may itself hold '#' or '|', which the display
  // texts cannot tell apart from their separators.
  std::vector<WordDetailsCpp> getWordRows(int rowsPerPage, int page, bool& hasMore, const std::wstring& filter);
  std::vector<WordDetailsCpp> getEmojiRows(int rowsPerPage, int page, bool& hasMore, const std::wstring& filter);
  std::vector<WordDetailsCpp> getAnnotationRows(int rowsPerPage, int page, bool& hasMore, const std::wstring& filter);
  // How many rows those listings give in all with the filter (a LIKE
  // prefix, as theirs; an empty filter counts every row). Raise runtime
  // errors when the count cannot be read.
  int countWordRows(const std::wstring& filter);
  int countEmojiRows(const std::wstring& filter);
  int countAnnotationRows(const std::wstring& filter);
  // The word's fields, or nothing when it is not stored.
  std::optional<WordDetailsCpp> findWordDetails(const std::wstring& word);
  int getWordCount(int maxKeep);
  // The number of rows the words list pages through (keep below 2, not
  // emoji): the editor's total of that list, counted directly so that
  // protected emoji do not make it wrong. Counted again only once the
  // database has changed (every refresh of a page asks for it).
  int getListedWordCount();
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
  // Each row of the import is stored in a transaction of its own; a row
  // meeting another program's write lock waits for it as long as it is held.
  // A write that fails for another reason of the database (disk full, file
  // damaged) stops the import: the rows from that one on are not imported,
  // and the report (when given) says how many and why. The user's words
  // are counted once per import for the limit of 2,000.
  struct CsvImportReport {
    int added = 0;
    int newWords = 0;        // of the added rows, those whose word was not stored before
    int dropped = 0;         // refused by the store's rules, each named on standard error
    int notImported = 0;     // not tried: the import stopped at a failed write
    std::string stopReason;  // the library's text for that failure ("database or disk is full")
  };
  int exportWordsToCSVFile(const std::string& path);
  int importWordsFromCSVFile(const std::string& path, CsvImportReport* report = nullptr);
  // Lines "shortcut,word,flag" ("1" for an emoji entry), at the user level.
  int importShortcutsFromTextFile(const std::string& path);
  // Lines "word : annotation", split at the first colon; the word as written
  // (a stored word, or a Tamil word that is then added protected) and the
  // annotation as annotationText keeps it. A byte-order mark before the
  // first line is passed over.
  int importAnnotationsFromTextFile(const std::string& path);
  // The marker line "# annotations", then one line per annotated word whose
  // line reads back as that word and annotation (annotationFileHoldsWord);
  // the others are left out and counted in `leftOut` when given.
  int exportAnnotationsToTextFile(const std::string& path, int* leftOut = nullptr);
  // One entry a line; a trailing '*' makes a prefix entry.
  int importBlacklistFromTextFile(const std::string& path);
  // True when the file's first line is a marker line of the annotations file.
  static bool isAnnotationFile(const std::string& path);
  static bool isAnnotationMark(const std::wstring& line);
  // "OK", or the first problem of the annotations file as a message.
  static std::string validateAnnotationFile(const std::string& path);
  // An annotation is one line of text: a run of tabs and line breaks inside
  // it becomes one space, other control characters are dropped, and white
  // space at either end is removed. Every write of an annotation stores
  // this, and a line of the annotations file reads back as this.
  static std::wstring annotationText(const std::wstring& annotation);
  // True when "word : annotation" reads back as this word: it holds no
  // colon or line feed, does not begin with '#' and has no white space at
  // either end.
  static bool annotationFileHoldsWord(const std::wstring& word);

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

  // ---- Prediction queries, limits and pruning, word extraction ----
  // (PredictionQueries.cpp, VariationQuery.cpp, PairTripleQueries.cpp,
  // AnnotationQueries.cpp, Pruning.cpp, WordExtraction.cpp, DocxText.cpp)
  //
  // The queries answer a statement that fails with an empty result (the rows
  // read so far when a step fails); text that is not valid UTF-16 raises the
  // conversion's runtime error.

  // Adds the two indexes that make the completion queries fast on a large
  // store (the input method calls it once it has opened the store); the
  // queries answer the same without them. False, with a line on standard
  // error, when they cannot be made.
  bool ensureCompletionIndexes();

  // Completions of any of the variations, by word or by shortcut, among the
  // offered words (frequency above 3, or keep level 1); at most 5, most
  // frequent and most recent first.
  std::vector<UserWordData> getPredictionsForVariations(const PrefixVariations& variations);
  // Offered words without shortcut whose consonant pattern begins with the
  // pattern and is at most 3 units longer; at most 5.
  std::vector<UserWordData> getPredictionsByConsonantPattern(const std::u16string& pattern);
  // Words stored after `previous` (after `first` `second`), with the pair's
  // (triple's) frequency and last use; at most 5.
  std::vector<UserWordData> getBigramPredictionsEx(const std::wstring& previous);
  std::vector<UserWordData> getTrigramPredictionsEx(const std::wstring& first, const std::wstring& second);
  // One entry per word, in order (a repeated word's annotation stands at its
  // last position).
  std::vector<Annotation> getAnnotationsForWords(const std::vector<std::u16string>& words);
  // At most `limit` blacklist entries; a line on standard error on failure.
  BlacklistSet getBlacklistedWordsAsOrderedSet(int limit);
  // Completions of the prefix among offered words without shortcut, closest
  // head first; at most 5.
  std::vector<std::wstring> getPredictions(const std::wstring& prefix);
  std::vector<std::wstring> getBigramPredictions(const std::wstring& previous);
  std::vector<std::wstring> getTrigramPredictions(const std::wstring& first, const std::wstring& second);
  std::optional<std::wstring> getWordForShortcut(const std::wstring& shortcut);
  Annotation getAnnotationForWord(const std::wstring& word);

  // True when any table holds more rows than its limit.
  bool needsPruning(int maxWords, int maxBigrams, int maxTrigrams);
  // Prunes to the limits when they are exceeded and the last pruning is more
  // than a day old (or dated in the future). Raises pruneDatabase's error.
  void maintainDatabase(int maxWords, int maxBigrams, int maxTrigrams);
  // Deletes the least valuable learned (keep 0) words, with their pairs,
  // triples, annotation and other-script rows, then learned pairs and triples,
  // down to the limits, and records the time; all in one transaction. Returns
  // the result code of the time's write (0 on success); raises a runtime
  // error when a delete or the commit fails (nothing is then deleted).
  int pruneDatabase(int maxWords, int maxBigrams, int maxTrigrams);
  // Deletes learned words of frequency 3 or less unused for `hours`, with
  // their dependent rows. True when a word was deleted; raises on failure.
  bool dropUnusedWords(int hours);

  // Adds the Tamil words of the text with their pairs and triples (keep 0);
  // answers the number of distinct words found.
  int extractWordsAndNGramsFromText(const std::wstring& text);
  // The same for a Word document or a UTF-8 text file; 0, with a message, when
  // the file cannot be read.
  int extractTextFromDocxFile(const std::string& path);
  int extractTextFromTxtFile(const std::string& path);

 private:
  friend class QuorinUserDictionaryTestAccess;  // tests reach the connection

  // Held by every public operation (recursive: operations call each other).
  std::unique_lock<std::recursive_mutex> lock() const { return std::unique_lock(m_mutex); }

  // Deletes the rows of every table (inside the caller's transaction); false
  // with the library's message in *error at the first failure.
  bool deleteAllRows(std::string* error);
  // The writes of addBigram and addTrigram, which run them in one commit:
  // each word, then the upsert of the pair's or triple's row (its parameters
  // the word ids, then the frequency cap).
  int addRowOfWords(const char* upsertSql, const char* errorPrefix, std::initializer_list<const std::wstring*> words,
                    int keep, int wordLimit);
  // The upsert of a pair's or triple's row of these word ids: its id.
  int upsertRowOfIds(const char* upsertSql, const char* errorPrefix, const std::vector<int>& ids);

  sqlite3* m_db = nullptr;
  bool m_initialized = false;
  bool m_openFailedForSpace = false;
  mutable std::recursive_mutex m_mutex;
  // The listed-word total and the state of the database it was counted in:
  // the library's data version (which another connection's commit changes)
  // and this connection's change count (which its own writes change).
  struct CountedTotal {
    std::int64_t dataVersion = -1;
    std::int64_t changes = -1;
    int total = 0;
  };
  CountedTotal m_listedWordCount;
};

}  // namespace velmor::userdict
