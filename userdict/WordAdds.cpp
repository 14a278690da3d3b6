// Adding words, phrases, emoji entries, word pairs and word triples.
#include <sqlite3.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "shared/text/StringConvert.h"
#include "userdict/EntryRules.h"
#include "userdict/QuorinUserDictionary.h"
#include "userdict/SqliteStatement.h"
#include "userdict/StoreError.h"
#include "userdict/StoreMessages.h"
#include "userdict/WriteTransaction.h"

namespace velmor::userdict {

using velmor::userdict::Statement;

namespace {

const char kUpsertWord[] =
    "INSERT INTO words (word, shortcut, consonants, frequency, last_used, keep, emoji) VALUES (?, ?, ?, 1, "
    "strftime('%s', 'now'), ?, ?) ON CONFLICT(word) DO UPDATE SET shortcut = CASE     WHEN excluded.shortcut IS "
    "NOT NULL THEN excluded.shortcut     ELSE words.shortcut END, consonants = excluded.consonants, frequency = "
    "MIN(COALESCE(words.frequency, 0) + 1, ?), last_used = strftime('%s', 'now'), keep = CASE     WHEN "
    "excluded.keep > words.keep THEN excluded.keep     ELSE words.keep END, emoji = excluded.emoji RETURNING id;";

const char kUpsertBigram[] =
    "INSERT INTO bigrams (word1_id, word2_id, frequency, last_used) VALUES (?, ?, 1, strftime('%s', 'now')) ON "
    "CONFLICT(word1_id, word2_id) DO UPDATE SET frequency = MIN(bigrams.frequency + 1, ?), last_used = "
    "strftime('%s', 'now') RETURNING id;";

const char kUpsertTrigram[] =
    "INSERT INTO trigrams (word1_id, word2_id, word3_id, frequency, last_used) VALUES (?, ?, ?, 1, strftime('%s', "
    "'now')) ON CONFLICT(word1_id, word2_id, word3_id) DO UPDATE SET frequency = MIN(trigrams.frequency + 1, ?), "
    "last_used = strftime('%s', 'now') RETURNING id;";

// A use of a word already stored with the same consonant key and emoji flag
// and at least this keep level, given without a shortcut: the upsert below
// would leave every other column as it is, but it names them all, and the
// library then rewrites the word's entry in every index on them (the shortcut
// indexes too). This changes only what changes.
// (?6 uses at once: what several adds of the word in one write count.)
const char kCountKnownWord[] =
    "UPDATE words SET frequency = MIN(frequency + ?6, ?1), last_used = strftime('%s', 'now') WHERE word = ?2 AND "
    "consonants = ?3 AND emoji = ?4 AND keep >= ?5 RETURNING id;";

std::optional<std::wstring> presentAndNonEmpty(const std::optional<std::wstring>& text) {
  if (text && !text->empty()) return text;
  return std::nullopt;
}

// Steps an upsert with RETURNING: its row gives the id, and the statement must
// then run to its end, where the automatic transaction commits. A commit that
// fails (the other program's lock outlasting the busy timeout, a full disk)
// is reported like any failed step, never answered as a stored row.
int stepReturningId(Statement& statement, const std::string& errorPrefix) {
  int rc = statement.step();
  if (rc != SQLITE_ROW) velmor::userdict::raiseStoreFailure(rc, errorPrefix + statement.message());
  const int id = statement.columnInt(0);
  rc = statement.step();
  if (rc != SQLITE_DONE) velmor::userdict::raiseStoreFailure(rc, errorPrefix + statement.message());
  return id;
}

// Counts `uses` uses of a word stored with the same consonant key and emoji
// flag and at least this keep level (kCountKnownWord): its id, or 0 when
// there is no such row (or the statement cannot be prepared) and the upsert
// must run.
int countKnownWord(sqlite3* db, const std::u16string& word, const std::u16string& consonants, int keep, int emoji,
                   int uses = 1) {
  const char* errorPrefix = "SQL error while addSingleWord: ";
  Statement known(db, kCountKnownWord);
  if (!known.ok()) return 0;
  known.bindInt(1, kMaxUseCount);
  known.bindInt(6, uses);
  known.bindText16(2, word);
  known.bindText16(3, consonants);
  known.bindInt(4, emoji);
  known.bindInt(5, keep);
  const int rc = known.step();
  if (rc == SQLITE_DONE) return 0;
  if (rc != SQLITE_ROW) velmor::userdict::raiseStoreFailure(rc, errorPrefix + known.message());
  const int id = known.columnInt(0);
  const int done = known.step();
  if (done != SQLITE_DONE) velmor::userdict::raiseStoreFailure(done, errorPrefix + known.message());
  return id;
}

// An upsert that cannot be prepared on a database that cannot be used (the
// file damaged or unreadable) is a failed write, not a refused entry; a store
// object with no open database answers that the entry was not stored.
void raiseIfUnusable(sqlite3* db, const std::string& errorPrefix) {
  if (db == nullptr) return;
  const int code = sqlite3_extended_errcode(db);
  if (velmor::userdict::isStorageFailure(code)) throw StoreError(code, errorPrefix + velmor::userdict::dbMessage(db));
}

// Runs the writes of one pair or triple (its words, then its row) as one
// transaction when the caller has none open: they are stored together or not
// at all, so a caller that tries a failed pair again never counts its words
// twice, and learning them costs one commit instead of three or four. When
// the transaction cannot begin (the other program's lock outlasting the busy
// timeout), nothing is written and the failure is raised. What was written
// before a refused word is kept; an error rolls everything back.
template <typename Body>
int inOneCommit(sqlite3* db, const std::string& errorPrefix, Body body) {
  if (!sqlite3_get_autocommit(db)) return body();
  velmor::userdict::WriteTransaction transaction(db);
  if (!transaction.began()) {
    velmor::userdict::raiseStoreFailure(transaction.errorCode(), errorPrefix + transaction.error());
  }
  const int result = body();
  if (!transaction.commit()) {
    velmor::userdict::raiseStoreFailure(transaction.errorCode(), errorPrefix + transaction.error());
  }
  return result;
}

}  // namespace

int QuorinUserDictionary::addSingleWord(const std::wstring& word, const std::optional<std::wstring>& shortcutArg,
                                        int keep, int wordLimit, const std::optional<std::wstring>& annotationArg,
                                        int emoji) {
  auto guard = lock();
  const auto shortcut = presentAndNonEmpty(shortcutArg);
  const auto annotation =
      presentAndNonEmpty(annotationArg ? std::optional(annotationText(*annotationArg)) : std::nullopt);
  const EntryFault fault = findEntryFault(word, shortcut);
  if (fault == EntryFault::kNotTamilWithoutShortcut) {
    // Not a Tamil word: accepted only as a use of an entry already stored
    // (an emoji or phrase added earlier with its shortcut).
    const int id = getEmojiWordId(word, true);
    log::Info(kStoreLog, std::to_string(id));
    return id != 0 ? id : kAddBadWord;
  }
  if (fault != EntryFault::kNone) return entryFaultCode(fault);
  if (static_cast<unsigned>(keep) > static_cast<unsigned>(kKeepProtected)) return kAddBadKeep;

  const std::u16string word16 = text::wstringToU16string(word);
  const std::u16string shortcut16 = shortcut ? text::wstringToU16string(*shortcut) : std::u16string();
  const std::u16string consonants = getConsonantPattern(emoji == 1 && shortcut ? shortcut16 : word16);

  if (wordLimit > 0) {
    // The limit is on the words the user added (keep 1, not emoji); learned
    // and protected rows do not count, and a word already stored is never
    // refused.
    Statement stored(m_db, "SELECT 1 FROM words WHERE word = ?;");
    stored.bindText16(1, word16);
    if (stored.step() != SQLITE_ROW) {
      Statement count(m_db, "SELECT COUNT(*) FROM words WHERE keep = 1 AND emoji = 0;");
      if (count.step() == SQLITE_ROW && count.columnInt(0) >= wordLimit) return kAddLimitReached;
    }
  }

  if (shortcut) {
    Statement taken(m_db, "SELECT 1 FROM words WHERE shortcut = ?;");
    taken.bindText16(1, shortcut16);
    if (taken.step() == SQLITE_ROW) return kAddShortcutTaken;
  }

  int id = shortcut ? 0 : countKnownWord(m_db, word16, consonants, keep, emoji);
  if (id == 0) {
    Statement upsert(m_db, kUpsertWord);
    if (!upsert.ok()) {
      raiseIfUnusable(m_db, "SQL error while addSingleWord: ");
      return kAddNotStored;
    }
    upsert.bindText16(1, word16);
    if (shortcut) {
      upsert.bindText16(2, shortcut16);
    } else {
      upsert.bindNull(2);
    }
    upsert.bindText16(3, consonants);
    upsert.bindInt(4, keep);
    upsert.bindInt(5, emoji);
    upsert.bindInt(6, kMaxUseCount);
    id = stepReturningId(upsert, "SQL error while addSingleWord: ");
  }

  if (shortcut) ensureUniqueShortcut(word, *shortcut);
  if (annotation) addAnnotation(word, *annotation);
  return id;
}

int QuorinUserDictionary::addWord(const std::wstring& text, const std::optional<std::wstring>& shortcut, int keep,
                                  int wordLimit, const std::optional<std::wstring>& annotation, int emoji) {
  auto guard = lock();
  const std::vector<std::wstring> words = splitSentence(text);
  if (words.size() == 1) return addSingleWord(words[0], shortcut, keep, wordLimit, annotation, emoji);

  // A text of several Tamil words: every word, and every pair and triple of
  // neighbours.
  int lastId = 0;
  if (!words.empty() && isAllTamil(text, true)) {
    for (size_t k = 0; k < words.size(); ++k) {
      const int id = addSingleWord(words[k], std::nullopt, keep, wordLimit, std::nullopt, emoji);
      if (id <= 0) return id;
      lastId = id;
      if (k + 1 < words.size()) {
        const int pair = addBigram(words[k], words[k + 1], keep, wordLimit);
        if (pair <= 0) return pair;
      }
      if (k + 2 < words.size()) {
        const int triple = addTrigram(words[k], words[k + 1], words[k + 2], keep, wordLimit);
        if (triple <= 0) return triple;
      }
    }
  }
  // With a shortcut the whole phrase is also one entry of its own.
  if (shortcut && !shortcut->empty()) return addSingleWord(text, shortcut, keep, wordLimit, annotation, emoji);
  return lastId > 0 ? lastId : kAddNotStored;
}

int QuorinUserDictionary::addBigram(const std::wstring& first, const std::wstring& second, int keep, int wordLimit) {
  auto guard = lock();
  const char* errorPrefix = "SQL error in adding bigram: ";
  return inOneCommit(m_db, errorPrefix, [&] {
    return addRowOfWords(kUpsertBigram, errorPrefix, {&first, &second}, keep, wordLimit);
  });
}

int QuorinUserDictionary::addTrigram(const std::wstring& first, const std::wstring& second, const std::wstring& third,
                                     int keep, int wordLimit) {
  auto guard = lock();
  const char* errorPrefix = "SQL error in adding trigram: ";
  return inOneCommit(m_db, errorPrefix, [&] {
    return addRowOfWords(kUpsertTrigram, errorPrefix, {&first, &second, &third}, keep, wordLimit);
  });
}

void QuorinUserDictionary::writeTogether(const std::function<void()>& writes) {
  auto guard = lock();
  inOneCommit(m_db, "SQL error while writing: ", [&] {
    writes();
    return 0;
  });
}

bool QuorinUserDictionary::learnInOneWrite(const std::wstring& word, int keep, const std::wstring& lastWord,
                                           const std::wstring& earlierWord) {
  auto guard = lock();
  const bool pair = !lastWord.empty();
  const bool triple = pair && !earlierWord.empty();
  // Words that every add takes as they are: one Tamil word each, within the
  // length, and a keep level the adds accept.
  const auto plain = [](const std::wstring& w) {
    const std::vector<std::wstring> split = splitSentence(w);
    return split.size() == 1 && split[0] == w && findEntryFault(w, std::nullopt) == EntryFault::kNone;
  };
  if (static_cast<unsigned>(keep) > static_cast<unsigned>(kKeepProtected) || !plain(word) ||
      (pair && !plain(lastWord)) || (triple && !plain(earlierWord))) {
    return false;
  }
  // Each word once, in the order in which the adds would first store it
  // (addWord, then the pair's, then the triple's), with the uses they count
  // and the highest keep level they give.
  struct Counted {
    const std::wstring* word;
    int uses;
    int keep;
    int id;
  };
  std::vector<Counted> counted;
  const auto count = [&](const std::wstring& w, int k) {
    for (Counted& c : counted) {
      if (*c.word != w) continue;
      ++c.uses;
      c.keep = std::max(c.keep, k);
      return;
    }
    counted.push_back({&w, 1, k, 0});
  };
  const auto idOf = [&](const std::wstring& w) {
    for (const Counted& c : counted)
      if (*c.word == w) return c.id;
    return 0;
  };
  count(word, keep);
  if (pair) {
    count(lastWord, kKeepLearned);
    count(word, kKeepLearned);
  }
  if (triple) {
    count(earlierWord, kKeepLearned);
    count(lastWord, kKeepLearned);
    count(word, kKeepLearned);
  }
  inOneCommit(m_db, "SQL error while addSingleWord: ", [&] {
    for (Counted& c : counted) {
      const std::u16string word16 = text::wstringToU16string(*c.word);
      const std::u16string consonants = getConsonantPattern(word16);
      c.id = countKnownWord(m_db, word16, consonants, c.keep, 0, c.uses);
      if (c.id != 0) continue;
      // A new word, or one whose other columns change: the add's upsert,
      // then the other uses.
      c.id = addSingleWord(*c.word, std::nullopt, c.keep, 0, std::nullopt, 0);
      if (c.id <= 0) throw std::runtime_error("SQL error while addSingleWord: the word was not stored");
      if (c.uses > 1 && countKnownWord(m_db, word16, consonants, c.keep, 0, c.uses - 1) != c.id)
        throw std::runtime_error("SQL error while addSingleWord: the word's uses were not counted");
    }
    if (pair && upsertRowOfIds(kUpsertBigram, "SQL error in adding bigram: ", {idOf(lastWord), idOf(word)}) <= 0)
      throw std::runtime_error("SQL error in adding bigram: the pair was not stored");
    if (triple && upsertRowOfIds(kUpsertTrigram,
                                 "SQL error in adding trigram: ", {idOf(earlierWord), idOf(lastWord), idOf(word)}) <= 0)
      throw std::runtime_error("SQL error in adding trigram: the triple was not stored");
    return 0;
  });
  return true;
}

int QuorinUserDictionary::addRowOfWords(const char* upsertSql, const char* errorPrefix,
                                        std::initializer_list<const std::wstring*> words, int keep, int wordLimit) {
  std::vector<int> ids;
  for (const std::wstring* word : words) {
    const int id = addWord(*word, std::nullopt, keep, wordLimit, std::nullopt, 0);
    if (id <= 0) return id;
    ids.push_back(id);
  }
  return upsertRowOfIds(upsertSql, errorPrefix, ids);
}

int QuorinUserDictionary::upsertRowOfIds(const char* upsertSql, const char* errorPrefix, const std::vector<int>& ids) {
  Statement upsert(m_db, upsertSql);
  if (!upsert.ok()) {
    raiseIfUnusable(m_db, errorPrefix);
    return kAddNotStored;
  }
  int index = 1;
  for (int id : ids) upsert.bindInt(index++, id);
  upsert.bindInt(index, kMaxUseCount);
  return stepReturningId(upsert, errorPrefix);
}

void QuorinUserDictionary::ensureUniqueShortcut(const std::wstring& word, const std::wstring& shortcut) {
  auto guard = lock();
  Statement clear(m_db, "UPDATE words SET shortcut = NULL WHERE shortcut = ? AND word != ?;");
  if (!clear.ok()) return;
  clear.bindWide(1, shortcut);
  clear.bindWide(2, word);
  clear.step();
}

}  // namespace velmor::userdict
