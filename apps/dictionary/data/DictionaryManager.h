// The dictionary application's local dictionary database: one object owns one
// connection to an encrypted (SQLCipher) database file holding the
// dictionaries (table `sources`), their entries (table `dictionary`), the time
// each entry was last viewed, a bookmark flag and per-word caches of rendered
// pages.
//
// Text that no UTF-16 text holds (an unpaired surrogate, a value above
// U+10FFFF) is no stored word: a search or look-up of it finds nothing, and
// a cache writer answers false.
//
// The operations are spread over one file per concern: DictionaryManager.cpp
// (opening, look-up, view stamps), DictionaryHistory.cpp (history, samples,
// counts, raw rows), WordSearch.cpp (completion and fuzzy search),
// CustomDictionaries.cpp (the user's own dictionaries and imports) and
// RenderedCache.cpp (cached pages).
//
// Failures of statements are thrown as standard exceptions (invalid
// argument, runtime or range errors) whose text names the step and the
// database's message; view stamping and the cache writers answer false
// instead. The database library serialises calls on the connection, so one
// object may be used from several threads; no state is kept between calls
// beyond what opening found. The word searches are narrowed by two indexes
// kept in the database itself (SearchIndexes.h).
#pragma once

#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "apps/dictionary/data/DictionaryEntry.h"

struct sqlite3;

namespace velmor::dictdata {

// Dictionary ids: below 100 the shipped dictionaries, from 101 up the user's
// own; kAllDictionaries stands for every dictionary in look-ups and counts.
inline constexpr int kAllDictionaries = 1000;
inline constexpr int kFirstCustomDictionaryId = 100;
inline constexpr int kMaxCustomImportEntries = 2500;

// A dictionary's entries for one word, by the dictionary's description
// (UTF-8, in byte order).
using DictionaryLookup = std::map<std::string, std::vector<DictionaryEntry>>;

// Derives the key of the database at `path` under the dictionary key
// setting now (on a caller's thread of its own), so that the connections
// opened later are keyed at once. Nothing when the file does not exist yet.
void prepareDictionaryKey(const std::string& path);

class DictionaryManager {
 public:
  // Opens (creating when missing) and keys the database at `path` (UTF-8),
  // creates the tables and indexes that are missing (the search indexes
  // too, filled from the rows when they are new) and notes whether the
  // dictionary table holds rows. Throws std::invalid_argument "SQLite:
  // Filename required" for an empty path; std::runtime_error "SQLite: Can't
  // open database: ..." when the file cannot be opened or keyed, and "SQL
  // error: ..." when the tables cannot be made (also what a wrong key gives).
  // A constructor that throws leaves no connection open.
  explicit DictionaryManager(const std::string& path);
  virtual ~DictionaryManager();
  DictionaryManager(const DictionaryManager&) = delete;
  DictionaryManager& operator=(const DictionaryManager&) = delete;

  // True when the dictionary table held at least one row at opening (and
  // after a successful ImportJsonData).
  bool hasData() const { return m_hasData; }

  // Runs the table script: `sources`, `dictionary` and its four indexes, each
  // only when missing. Throws std::runtime_error "SQL error: ...".
  void createTables();

  // --- Look-up, view stamps, history (DictionaryManager.cpp, DictionaryHistory.cpp)

  // The rows whose word equals `word` (ASCII letters case-insensitively), of
  // every dictionary for kAllDictionaries, else of dictionary `source`,
  // grouped by the dictionary's description (empty for a dictionary without
  // a `sources` row). Never-viewed rows get the current time as `viewed`.
  // Empty without data. Does not stamp the rows.
  virtual DictionaryLookup LookupWord(const std::wstring& word, int source);
  // The dictionary's description; empty when there is no such dictionary.
  std::string GetDescriptionForSourceId(int sourceId);
  // Stamps the row as viewed now; false (and a line on standard error) when
  // the statement fails. True for an id that matches no row.
  bool updateViewedTimestamp(int id);
  // The most recently viewed words, each once at its latest view, newest
  // first, at most n. Returns the number of entries.
  int GetRecentWords(std::vector<DictionaryEntry>& results, int n);
  // For each word in order, the first row with that word (the column's
  // collation: ASCII letters without case); nothing random despite the name.
  // Returns the number of entries.
  int GetRandomWords(std::vector<DictionaryEntry>& results, const std::vector<std::wstring>& words);
  // Rows of one dictionary (or all); -1 on failure.
  int CountWords(int source);
  // Whether the store names any dictionary (true when that cannot be read).
  bool HoldsAnyDictionary();
  // Forgets every view. Throws std::runtime_error "SQL error: ..." on failure.
  bool ClearHistory();
  // Raw rows (every column as UTF-8 text, NULL as empty), newest view first.
  std::vector<std::vector<std::string>> LastViewed(int n);
  std::vector<std::vector<std::string>> Bookmarks(int n);

  // --- Word search (WordSearch.cpp)

  // At most 30 distinct words (only `word` set), ASCII letters compared
  // case-insensitively: for a text of at most 3 UTF-16 units the words that
  // begin with it; for a longer text those first, then the words that contain
  // it elsewhere; each part in word order. "%" and "_" in the text act as
  // wildcards. Returns the number of entries.
  int GetWordsWithString(std::vector<DictionaryEntry>& results, const std::wstring& text);
  // Whole rows whose word costs less than `threshold` against the text (per
  // UTF-16 position 0 for equal letters, 0.45 within one confusable group, 1
  // otherwise, plus 1 per unit of length difference), one row per word,
  // closest first. Returns the number of entries.
  int FindSimilarWords(std::vector<DictionaryEntry>& results, const std::wstring& text, double threshold);

  // --- Custom dictionaries (CustomDictionaries.cpp)

  // Imports a custom dictionary file (UTF-8 CSV or text: comment lines
  // starting with "#", a first row "DICTIONARY,<name>", then word,definition
  // rows), at most 2500 new entries. Returns the number added; 0 when the
  // file cannot be read; -1 for a missing or bad header; -2 when the name
  // belongs to a shipped dictionary.
  int ImportCsvData(const std::string& path);
  // The id of the dictionary with exactly that name, adding it under the next
  // free id (101 at least) when there is none.
  int GetSourceIdForDescription(const std::wstring& name);
  // Adds one entry unless the same word, definition and dictionary exist.
  bool AddWord(const std::u16string& word, const std::u16string& definition, int source);
  // Deletes a custom dictionary's entries and its name in one transaction;
  // the number of entries deleted (0 for a shipped dictionary's id).
  int DeleteCustomWords(int source);
  // Names of the custom dictionaries in id order.
  std::vector<std::wstring> GetCustomDictionaryNames();
  // Inserts every member of a JSON object as word (key) and definition
  // (string value). Throws the JSON library's parse or type error.
  bool ImportJsonData(const std::string& json, int source);

  // --- Rendered-entry cache (RenderedCache.cpp)

  bool SetFormattedDefinitionForWord(const std::wstring& word, const std::wstring& html);
  bool SetFormattedSorkuvaiForWord(const std::wstring& word, const std::wstring& html);
  std::wstring GetFormattedDefinitionForWord(const std::wstring& word);
  std::wstring GetFormattedSorkuvaiForWord(const std::wstring& word);
  // Clears both cached pages of every row written `days` days ago or
  // earlier (0: every page written up to the current second, so that
  // "clear everything" also clears a page stored a moment ago).
  bool CleanUpCachedFormattedData(int days);

 protected:
  sqlite3* db = nullptr;

 private:
  // Rows of a statement taking one integer parameter (the limit).
  std::vector<std::vector<std::string>> executeQuery(const std::string& sql, int limit);
  bool storeCachedPage(const char* sql, const std::wstring& word, const std::wstring& html);
  std::wstring readCachedPage(const char* sql, const std::wstring& word);
  int importCsvLines(const std::string& path);

  // Read by the search thread while an import on another thread may set it.
  std::atomic<bool> m_hasData{false};
  // The search indexes exist (SearchIndexes.h); without them the searches
  // test every row.
  bool m_searchIndexed = false;
};

}  // namespace velmor::dictdata
