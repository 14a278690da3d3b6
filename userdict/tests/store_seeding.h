// Rows written straight into a user dictionary file, as the word-list
// editor or an earlier version left them, for the tests of the store and of
// the engine over it (library velmor_store_seeding). No rule of the store's
// own adds applies; a failed insert fails the running test.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <utility>

namespace velmor::userdict::testing {

struct WordRow {
  WordRow() = default;
  WordRow(std::wstring word, int frequency = 1, int keep = 0, std::optional<std::wstring> shortcut = std::nullopt,
          std::int64_t lastUsed = std::time(nullptr), int emoji = 0)
      : word(std::move(word)),
        frequency(frequency),
        keep(keep),
        shortcut(std::move(shortcut)),
        lastUsed(lastUsed),
        emoji(emoji) {}

  std::wstring word;
  int frequency = 1;
  int keep = 0;
  std::optional<std::wstring> shortcut;
  std::int64_t lastUsed = std::time(nullptr);
  int emoji = 0;
};

// Inserts the row as given (no rule of the store's adds applies); the
// consonant pattern is computed from the word, or from the shortcut for an
// emoji row. Returns the row id.
std::int64_t PutWord(sqlite3* db, const WordRow& row);

// Inserts a pair or a triple of stored words by their texts.
void PutBigram(sqlite3* db, const std::wstring& first, const std::wstring& second, int frequency,
               std::int64_t lastUsed);
void PutTrigram(sqlite3* db, const std::wstring& first, const std::wstring& second, const std::wstring& third,
                int frequency, std::int64_t lastUsed);

}  // namespace velmor::userdict::testing
