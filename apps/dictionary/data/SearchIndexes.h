// The dictionary store's two search indexes. Both live in the database
// beside the rows they index and are kept up to date by the database itself
// on every change of the rows, whichever connection or program makes it, so
// nothing is built in memory when a store opens:
// - "idx_word_similar", an index of the words under their confusable-letter
//   key (SimilarLetters.h): the fuzzy search reads only the rows whose key is
//   the text's instead of every row;
// - "word_infix", an FTS5 index of the words' trigrams (three characters,
//   ASCII letters without case), over the `dictionary` table's own words and
//   kept by three triggers on it: the infix part of completion reads only
//   the rows that hold every trigram of the text.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <string>
#include <vector>

#include "apps/dictionary/data/DictionaryEntry.h"

namespace velmor::dictdata {

// Makes whichever of the indexes and triggers are missing, in one
// transaction; a new trigram index is filled from the rows there and then.
// False, with the database unchanged, when they cannot be made (a read-only
// file, a lock held past the busy wait): the searches then read every row,
// as they would without the indexes, and give the same answers.
bool ensureSearchIndexes(sqlite3* db);

// The WHERE condition of the rows whose word has the confusable-letter key
// of parameter ?1.
std::string similarWordsCondition();

// The FTS5 query that every word matching the LIKE pattern '%' || text ||
// '%' satisfies: each trigram of each run of three or more characters
// between the wildcards "%" and "_", all of them required. Empty when the
// text has no such run (the index cannot narrow the search).
std::string infixTrigramQuery(const std::u16string& text);

// The infix part of completion through the trigram index: appends at most
// `limit` words (NOCASE-distinct, in NOCASE order, each as the first row of
// that NOCASE word lists it) that match `pattern` ('%' || text || '%') but
// not `prefix` (text || '%'), both UTF-8 LIKE patterns, as the query "SELECT
// DISTINCT word FROM dictionary WHERE word LIKE pattern AND word NOT LIKE
// prefix ORDER BY word COLLATE NOCASE LIMIT limit" lists them. False, with
// nothing appended, when the index cannot narrow the search (no trigram), or
// when the text's trigrams are so common (`denseCandidates` rows or more)
// that reading the words in order until `limit` are found costs less; the
// caller then runs that query.
bool collectIndexedInfixWords(sqlite3* db, const std::string& trigramQuery, const std::string& pattern,
                              const std::string& prefix, int limit, std::int64_t denseCandidates,
                              std::vector<DictionaryEntry>& results);

}  // namespace velmor::dictdata
