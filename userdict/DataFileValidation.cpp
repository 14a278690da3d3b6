// Examinations of a plain dictionary-data file that change neither the store
// nor the file: whether its rows carry the fields they need, and what a merge
// of it would change.
#include <sqlite3.h>

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>

#include "userdict/QuorinUserDictionary.h"
#include "userdict/SqliteStatement.h"
#include "userdict/StoreMessages.h"

namespace velmor::userdict {

using velmor::userdict::Statement;
using Json = nlohmann::json;

namespace {

// Fields that each row of a table must hold with a non-null value. Only presence is checked, not
// the type or range.
struct RequiredFields {
  const char* table;
  std::initializer_list<const char*> fields;
};

const RequiredFields kRequired[] = {
    {"bigrams", {"frequency", "id", "last_used", "word1_id", "word2_id"}},
    {"blacklist", {"word"}},
    {"trigrams", {"frequency", "id", "last_used", "word1_id", "word2_id", "word3_id"}},
    {"words", {"frequency", "id", "keep", "last_used", "word"}},
};

// Reads the first JSON value of the file (what follows it is not read).
// nullopt when the file cannot be opened; throws the parser's error.
std::optional<Json> readFirstValue(const std::string& path) {
  // Binary mode keeps the bytes as they are in the file, without line-end translation.
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  Json root;
  in >> root;
  return root;
}

// The rows of a table of "data" when it is an array (nullptr otherwise).
const Json* tableRows(const Json& data, const char* table) {
  if (!data.is_object()) return nullptr;
  const auto it = data.find(table);
  // Points into `data`, so the result is valid only as long as that value lives unchanged.
  return it != data.end() && it->is_array() ? &*it : nullptr;
}

// Reads an id leniently: a float is cut towards zero, so 12.0 and 12.9 both give 12. Text, null, a
// missing key or a row that is not an object give nullopt.
std::optional<std::int64_t> fileId(const Json& row, const char* key) {
  if (!row.is_object()) return std::nullopt;
  const auto it = row.find(key);
  if (it == row.end()) return std::nullopt;
  if (it->is_number_integer()) return it->get<std::int64_t>();
  if (it->is_number_float()) {
    const double d = std::trunc(it->get<double>());
    // Converting a double beyond the 64-bit range is undefined, and the largest such integer is
    // about 9.223e18, so the limit lies a little below it. NaN fails the comparison as well.
    if (std::abs(d) < 9.2e18) return static_cast<std::int64_t>(d);
  }
  return std::nullopt;
}

std::optional<std::string> fileText(const Json& row, const char* key) {
  if (!row.is_object()) return std::nullopt;
  const auto it = row.find(key);
  if (it == row.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

// The name is joined into the SQL because SQLite cannot bind a table name, so pass only fixed
// names. A failure counts as 0 rows.
std::int64_t countRows(sqlite3* db, const std::string& table) {
  Statement count(db, "SELECT COUNT(*) FROM " + table + ";");
  if (!count.ok()) {
    log::Error(kStoreLog, "Failed to prepare statement for " + table);
    return 0;
  }
  return count.step() == SQLITE_ROW ? count.columnInt64(0) : 0;
}

// Word pairs and triples are compared by the texts of their words, as the
// merge attaches them: by text, whatever ids the two stores gave the words.
// A stored pair whose word is gone is keyed by its ids.
std::string ngramKey(const std::vector<std::optional<std::string>>& words, const std::vector<std::int64_t>& ids) {
  // The leading "w" or "i" keeps keys made of texts apart from keys made of ids. The separator
  // keeps word borders: "ab" + "c" and "a" + "bc" differ. A stored pair with ids 3 and 7, one of
  // them without a word, becomes "i_3_7".
  std::string key;
  bool allWords = true;
  for (const auto& word : words) allWords = allWords && word.has_value();
  if (allWords) {
    key = "w";
    for (const auto& word : words) key += '\x1f' + *word;
  } else {
    key = "i";
    for (std::int64_t id : ids) key += '_' + std::to_string(id);
  }
  return key;
}

// Counts the distinct pairs or triples in the store and the file together, by putting the keys of
// both into one set. The caller must have checked that the table is an array, since its rows are
// dereferenced here, and n must be 2 or 3.
std::int64_t ngramsAfterMerge(sqlite3* db, const Json& data, const char* table, int n,
                              const std::unordered_map<std::int64_t, std::string>& fileWords) {
  static const char* const kIdKeys[] = {"word1_id", "word2_id", "word3_id"};
  std::set<std::string> keys;
  // Columns 0 to n-1 are the ids and n to 2n-1 the words in the same order, which is why word k is
  // read at n + k. The LEFT JOINs keep a stored pair whose word is gone, with NULL for its text.
  const std::string sql =
      n == 2 ? "SELECT b.word1_id, b.word2_id, w1.word, w2.word FROM bigrams b LEFT JOIN words w1 ON w1.id = "
               "b.word1_id LEFT JOIN words w2 ON w2.id = b.word2_id;"
             : "SELECT t.word1_id, t.word2_id, t.word3_id, w1.word, w2.word, w3.word FROM trigrams t LEFT JOIN words "
               "w1 ON w1.id = t.word1_id LEFT JOIN words w2 ON w2.id = t.word2_id LEFT JOIN words w3 ON w3.id = "
               "t.word3_id;";
  Statement stored(db, sql);
  while (stored.ok() && stored.step() == SQLITE_ROW) {
    std::vector<std::int64_t> ids;
    std::vector<std::optional<std::string>> words;
    for (int k = 0; k < n; ++k) {
      ids.push_back(stored.columnInt64(k));
      if (stored.columnIsNull(n + k)) {
        words.emplace_back();
      } else {
        words.emplace_back(stored.columnUtf8(n + k));
      }
    }
    keys.insert(ngramKey(words, ids));
  }
  // A file pair whose word the file does not hold is left out by the merge.
  for (const Json& row : *tableRows(data, table)) {
    std::vector<std::int64_t> ids;
    std::vector<std::optional<std::string>> words;
    for (int k = 0; k < n; ++k) {
      const std::optional<std::int64_t> id = fileId(row, kIdKeys[k]);
      const auto word = id ? fileWords.find(*id) : fileWords.end();
      // Stopping early leaves fewer than n words, and the size check after the loop then skips the
      // row.
      if (word == fileWords.end()) break;
      ids.push_back(*id);
      words.emplace_back(word->second);
    }
    if (static_cast<int>(words.size()) == n) keys.insert(ngramKey(words, ids));
  }
  return static_cast<std::int64_t>(keys.size());
}

// Counts the distinct texts of store and file together: stored a, b, c and file b, d make 4. File
// rows without a text "word" add nothing. As above, the table must be an array.
std::int64_t textsAfterMerge(sqlite3* db, const Json& data, const char* table) {
  std::set<std::string> texts;
  Statement stored(db, std::string("SELECT word FROM ") + table + ";");
  while (stored.ok() && stored.step() == SQLITE_ROW) texts.insert(stored.columnUtf8(0));
  for (const Json& row : *tableRows(data, table)) {
    if (const auto word = fileText(row, "word")) texts.insert(*word);
  }
  return static_cast<std::int64_t>(texts.size());
}

}  // namespace

// Checks the tables in kRequired and stops at the first row that lacks a field. With
// requireDataKey the tables are looked up under "data", otherwise directly in the root. Only
// parser exceptions are caught here.
bool QuorinUserDictionary::isJsonDataClean(const std::string& path, bool requireDataKey) {
  std::optional<Json> root;
  try {
    root = readFirstValue(path);
  } catch (const Json::exception& e) {
    log::Error(kStoreLog, "Error: JSON parse error in file " + path + ": " + e.what());
    return false;
  }
  if (!root) {
    log::Error(kStoreLog, "Error: Unable to open file " + path);
    return false;
  }
  // Must come before the lookup below: on a non-const value, operator[] would add a missing "data"
  // as null, and it throws on a root that is an array or a plain value.
  if (requireDataKey && !(root->is_object() && root->contains("data"))) {
    log::Error(kStoreLog, "Error: Missing 'data' key in JSON");
    return false;
  }
  const Json& tables = requireDataKey ? (*root)["data"] : *root;
  // A value that is not an object holds no tables, so there are no rows to check.
  if (!tables.is_object()) return true;
  for (const RequiredFields& required : kRequired) {
    const auto table = tables.find(required.table);
    // A table need not be there; only the rows of those present as arrays are examined.
    if (table == tables.end() || !table->is_array()) continue;
    for (const Json& row : *table) {
      for (const char* field : required.fields) {
        // The order matters: operator[] on a const object requires that the key exists, so
        // contains is asked first. A row that is not an object fails as if the field were missing.
        const bool present = row.is_object() && row.contains(field) && !row[field].is_null();
        if (!present) {
          log::Error(kStoreLog, std::string("Error: Missing or null value for field '") + field + "'");
          return false;
        }
      }
    }
  }
  return true;
}

// Works out the row counts before and after a merge by reading only. If the file cannot be opened
// or parsed, or has no "data", the result is logged and returned with its default values.
QuorinUserDictionary::MergeImpact QuorinUserDictionary::analyzeMergeImpact(const std::string& path) {
  // Held until the method returns, across the current counts and the queries for the merged ones.
  auto guard = lock();
  MergeImpact impact;
  try {
    std::optional<Json> root;
    try {
      root = readFirstValue(path);
    } catch (const Json::exception& e) {
      log::Error(kStoreLog, "JSON parsing failed: " + std::string(e.what()));
      return impact;
    }
    if (!root) {
      log::Error(kStoreLog, "Unable to open file for reading: " + path);
      return impact;
    }
    if (!root->is_object() || !root->contains("data")) {
      log::Error(kStoreLog, "JSON does not contain 'data' key");
      return impact;
    }
    const Json& data = (*root)["data"];
    impact.currentWords = countRows(m_db, "words");
    impact.currentBigrams = countRows(m_db, "bigrams");
    impact.currentTrigrams = countRows(m_db, "trigrams");
    impact.currentBlacklist = countRows(m_db, "blacklist");

    // Built before the pairs and triples are counted, as they find their words' texts here. With a
    // repeated id the last word wins, just as in the import's own id map.
    std::unordered_map<std::int64_t, std::string> fileWords;
    if (const Json* words = tableRows(data, "words")) {
      for (const Json& row : *words) {
        const auto id = fileId(row, "id");
        const auto word = fileText(row, "word");
        if (id && word) fileWords[*id] = *word;
      }
    }
    // A table the file does not hold as an array brings no rows, so its count after the merge is
    // the current one. The same holds for the three below.
    impact.wordsAfterMerge = tableRows(data, "words") ? textsAfterMerge(m_db, data, "words") : impact.currentWords;
    impact.bigramsAfterMerge =
        tableRows(data, "bigrams") ? ngramsAfterMerge(m_db, data, "bigrams", 2, fileWords) : impact.currentBigrams;
    impact.trigramsAfterMerge =
        tableRows(data, "trigrams") ? ngramsAfterMerge(m_db, data, "trigrams", 3, fileWords) : impact.currentTrigrams;
    impact.blacklistAfterMerge =
        tableRows(data, "blacklist") ? textsAfterMerge(m_db, data, "blacklist") : impact.currentBlacklist;
  } catch (const std::exception& e) {
    log::Error(kStoreLog, std::string("Failed to analyse the merge: ") + e.what());
    // A fresh value, so that counts filled in before the exception are not returned as a
    // half-finished result.
    return MergeImpact{};
  }
  return impact;
}

}  // namespace velmor::userdict
