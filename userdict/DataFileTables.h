// Writing the tables of a dictionary-data file into the store, inside the
// import's transaction. Not part of the store's public interface.
//
// Replace (the store was emptied in the same transaction): every row goes in
// with the ids the file gives.
// Merge: words go in by their text (a stored word keeps its id and takes the
// larger counts); the store numbers new rows, and the word ids of the other
// tables are translated from the file's ids to the store's, so pairs, triples,
// annotations and representations stay with the same words whatever store the
// file came from. A row that refers to a word the file does not hold is left
// out; a shortcut another stored word holds stays with that word.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <unordered_map>

#include "userdict/DataFileReader.h"

namespace velmor::userdict {

struct DataImport {
  sqlite3* db = nullptr;
  bool merge = false;
  // Merge: the store's id of each file word id.
  std::unordered_map<std::int64_t, std::int64_t> wordIds;
  // Replace: the last id given to a words row that brought none.
  std::int64_t idCounter = 0;
  int rowsLeftOut = 0;
  int shortcutsLeftOut = 0;
};

// Writes the rows of every table that the document's "data" holds (the
// reader has surveyed it), in the order words, annotations,
// word_representations, bigrams, trigrams, metadata, blacklist. False, after
// one line on standard error, at the first row that breaks the file's rules or
// that the store refuses; the caller then rolls back.
bool importDataTables(DataImport& import, DataFileReader& reader);

}  // namespace velmor::userdict
