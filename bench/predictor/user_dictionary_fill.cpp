/*
 * Fills a user dictionary database with words, pairs and triples and returns the words and a
 * sample of the rest. The store class first creates the tables and goes out of scope; a raw SQLite
 * connection then opens the same file and inserts the rows in one transaction. Pairs and triples
 * refer to words by id, and the word with id n is taken to be content.words[n - 1], so the words
 * go in first, into an empty table. Failures the helpers detect end the process.
 */
#include "bench/predictor/user_dictionary_fill.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <unordered_set>

#include "userdict/DatabaseKey.h"
#include "userdict/QuorinUserDictionary.h"
#include "userdict/TamilText.h"

namespace velmor::bench {
namespace {

const char16_t* const kEmoji[] = {u"😀", u"😂", u"❤️", u"👍", u"🙏", u"🎉", u"🔥", u"😢"};

void Exec(sqlite3* db, const char* sql) {
  char* message = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
    std::fprintf(stderr, "%s: %s\n", sql, message ? message : "");
    std::exit(1);
  }
}

sqlite3_stmt* Prepare(sqlite3* db, const char* sql) {
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK) {
    std::fprintf(stderr, "%s: %s\n", sql, sqlite3_errmsg(db));
    std::exit(1);
  }
  return statement;
}

void BindText(sqlite3_stmt* statement, int index, const std::u16string& text) {
  // The length is in bytes, two per UTF-16 unit. SQLITE_TRANSIENT makes SQLite copy the text
  // during the call, so a caller may pass a temporary.
  sqlite3_bind_text16(statement, index, text.data(), static_cast<int>(text.size() * 2), SQLITE_TRANSIENT);
}

// Runs an insert and readies it for the next row. The reset keeps the bound values, so callers
// bind every parameter again.
void StepAndReset(sqlite3* db, sqlite3_stmt* statement) {
  if (sqlite3_step(statement) != SQLITE_DONE) {
    std::fprintf(stderr, "fill: %s\n", sqlite3_errmsg(db));
    std::exit(1);
  }
  sqlite3_reset(statement);
}

}  // namespace

UserDictionaryContent FillUserDictionary(const std::string& path, const std::vector<std::u16string>& modelWords,
                                         size_t wordCount, size_t pairCount, size_t tripleCount) {
  {
    // The store makes the tables, as the input method's first open does.
    userdict::QuorinUserDictionary store;
    if (!store.initialize(path)) std::exit(1);
  }
  sqlite3* db = nullptr;
  sqlite3_open(path.c_str(), &db);
  const std::string key = velmor::userdict::databaseKey();
  // The key has to be set before the first statement that touches the database's contents.
  sqlite3_key(db, key.data(), static_cast<int>(key.size()));
  // A negative size counts KiB, so this allows 256 MiB of page cache.
  Exec(db, "PRAGMA cache_size = -262144");
  // One transaction spans the whole fill; without it each insert would be a commit of its own.
  Exec(db, "BEGIN");

  UserDictionaryContent content;
  std::unordered_set<std::u16string> used;
  std::mt19937 random(150000);
  std::geometric_distribution<int> frequency(0.15);
  sqlite3_stmt* insertWord =
      Prepare(db,
              "INSERT INTO words (word, consonants, shortcut, frequency, last_used, keep, emoji) "
              "VALUES (?, ?, ?, ?, ?, ?, ?)");
  const auto addWord = [&](const std::u16string& word, const std::u16string& shortcut, bool emoji) {
    BindText(insertWord, 1, word);
    BindText(insertWord, 2, userdict::getConsonantPattern(emoji ? shortcut : word));
    if (shortcut.empty()) {
      // Bound explicitly, or the row would repeat the shortcut bound for an earlier one.
      sqlite3_bind_null(insertWord, 3);
    } else {
      BindText(insertWord, 3, shortcut);
    }
    // The distribution starts at 0, so the lowest frequency is 1; the mean is about 6.7.
    sqlite3_bind_int(insertWord, 4, 1 + frequency(random));
    sqlite3_bind_int64(insertWord, 5, 1'700'000'000 + static_cast<int>(random() % 30'000'000));
    sqlite3_bind_int(insertWord, 6, random() % 10 == 0 ? 1 : 0);
    sqlite3_bind_int(insertWord, 7, emoji ? 1 : 0);
    StepAndReset(db, insertWord);
    content.words.push_back(word);
  };
  // A shortcut of two or three letters that no other row holds.
  const auto newShortcut = [&]() {
    for (;;) {
      std::u16string shortcut(1, kTamilConsonants[random() % kTamilConsonants.size()]);
      shortcut += kTamilConsonants[random() % kTamilConsonants.size()];
      if (random() % 2) shortcut += kTamilConsonants[random() % kTamilConsonants.size()];
      // The # keeps shortcuts apart from words in the shared set, so a word of the same letters
      // does not block a shortcut. A repeat draws again.
      if (used.insert(u"#" + shortcut).second) return shortcut;
    }
  };

  for (const char16_t* emoji : kEmoji) {
    if (used.insert(emoji).second) addWord(emoji, newShortcut(), true);
  }
  unsigned seed = 1;
  while (content.words.size() < wordCount) {
    const size_t next = content.words.size() - std::size(kEmoji);
    const std::u16string word = next < modelWords.size() ? modelWords[next] : RandomTamilWord(seed++);
    if (word.empty() || word.size() > 100 || !used.insert(word).second) continue;
    addWord(word, random() % 100 == 0 ? newShortcut() : std::u16string(), false);
  }
  sqlite3_finalize(insertWord);

  // Pairs and triples: the first word leans towards the first ids (the
  // model's frequent words), so many words have several next words.
  const auto pick = [&](bool early) {
    // With 150,000 words an early pick gives an id from 1 to 20,000, another pick one from 1 to
    // 150,000. The range is a divisor, so wordCount must not be 0 here.
    const size_t range = early ? std::min<size_t>(wordCount, 20000) : wordCount;
    return static_cast<int>(1 + random() % range);
  };
  sqlite3_stmt* insertPair =
      Prepare(db, "INSERT OR IGNORE INTO bigrams (word1_id, word2_id, frequency, last_used) VALUES (?, ?, ?, ?)");
  for (size_t i = 0; i < pairCount; ++i) {
    const int first = pick(true), second = pick(false);
    sqlite3_bind_int(insertPair, 1, first);
    sqlite3_bind_int(insertPair, 2, second);
    sqlite3_bind_int(insertPair, 3, 1 + frequency(random));
    sqlite3_bind_int64(insertPair, 4, 1'700'000'000 + static_cast<int>(random() % 30'000'000));
    StepAndReset(db, insertPair);
    // Keeps every hundredth pair, 1,500 of 150,000, as text for the caller; the - 1 turns an id
    // into an index.
    if (i % 100 == 0) content.pairs.emplace_back(content.words[first - 1], content.words[second - 1]);
  }
  sqlite3_finalize(insertPair);
  sqlite3_stmt* insertTriple = Prepare(db,
                                       "INSERT OR IGNORE INTO trigrams (word1_id, word2_id, word3_id, frequency, "
                                       "last_used) VALUES (?, ?, ?, ?, ?)");
  for (size_t i = 0; i < tripleCount; ++i) {
    const int first = pick(true), second = pick(true), third = pick(false);
    sqlite3_bind_int(insertTriple, 1, first);
    sqlite3_bind_int(insertTriple, 2, second);
    sqlite3_bind_int(insertTriple, 3, third);
    sqlite3_bind_int(insertTriple, 4, 1 + frequency(random));
    sqlite3_bind_int64(insertTriple, 5, 1'700'000'000 + static_cast<int>(random() % 30'000'000));
    StepAndReset(db, insertTriple);
    if (i % 100 == 0) {
      content.triples.push_back({content.words[first - 1], content.words[second - 1], content.words[third - 1]});
    }
  }
  // sqlite3_close refuses to close a connection that still has unfinalized statements.
  sqlite3_finalize(insertTriple);
  // Pruned today: the start-up's maintenance leaves the benchmark's rows alone.
  Exec(db, "INSERT OR REPLACE INTO metadata (key, value) VALUES ('last_prune', strftime('%s', 'now'))");
  Exec(db, "COMMIT");
  sqlite3_close(db);
  return content;
}

}  // namespace velmor::bench
