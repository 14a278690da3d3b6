#include "userdict/VariationQuery.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>

#include "userdict/SqliteStatement.h"
#include "userdict/SqliteText.h"

namespace velmor::userdict {
namespace {

const char kSelect[] = "SELECT word, shortcut, frequency, last_used, emoji FROM words WHERE (";
const char kOfferedAndOrdered[] = ") AND (frequency > 3 OR keep == 1) ORDER BY frequency DESC, last_used DESC LIMIT 5;";
const char kLikeTerm[] = "(word LIKE ? || '%' OR shortcut LIKE ? || '%')";
const char kRangeTerm[] = "((word >= ? AND word < ?) OR (shortcut >= ? AND shortcut < ?))";
// The first letter of a word (one or two units: a letter and its vowel sign
// or pulli): for each variation, the five best words that begin with it come
// in order from the index on (its first one or two characters, frequency,
// last use), which the statement leaves after five rows, and the five best
// shortcuts in its range from the shortcuts' own index. The best five of all
// these are the best five of the whole, without reading every row that begins
// with the letter. Two small statements run once per variation: a single
// statement for every variation costs more to prepare than to run.
const char kFirstLetterWords[] =
    "SELECT id, word, shortcut, frequency, last_used, emoji FROM words WHERE substr(word, 1, %d) = ?1 AND "
    "(frequency > 3 OR keep == 1) ORDER BY frequency DESC, last_used DESC LIMIT 5;";
const char kFirstLetterShortcuts[] =
    "SELECT id, word, shortcut, frequency, last_used, emoji FROM words WHERE shortcut >= ?1 AND shortcut < ?2 AND "
    "(frequency > 3 OR keep == 1) ORDER BY frequency DESC, last_used DESC LIMIT 5;";

// True for a code unit that LIKE compares exactly, as the byte order does:
// not an ASCII letter (compared without case), not a wildcard, not U+0000
// (which ends LIKE's text), no surrogate, and none of U+FFFD..U+FFFF (LIKE
// reads U+FFFE and U+FFFF as U+FFFD).
bool comparedExactlyByLike(char16_t unit) {
  if (unit == 0 || unit == u'%' || unit == u'_') return false;
  if ((unit >= u'A' && unit <= u'Z') || (unit >= u'a' && unit <= u'z')) return false;
  if (unit >= 0xD800 && unit <= 0xDFFF) return false;
  return unit < 0xFFFD;
}

bool connectionIsUtf8(sqlite3* db) {
  Statement encoding(db, "PRAGMA encoding;");
  return encoding.step() == SQLITE_ROW && encoding.columnUtf8(0) == "UTF-8";
}

// The first variation that is empty, or that the shortcut begins with (each
// variation widened one UTF-16 unit per character, compared exactly), makes
// the row a shortcut match.
bool shortcutMatches(const std::wstring& shortcut, const PrefixVariations& variations) {
  if (shortcut.empty()) return false;
  for (const auto& variation : variations) {
    const std::wstring widened(variation.first.begin(), variation.first.end());
    if (widened.empty() || shortcut.starts_with(widened)) return true;
  }
  return false;
}

// Variations of one or two units each that ranges can stand for: what the
// engine makes of the first letter of a word.
bool isFirstLetter(const PrefixVariations& variations) {
  for (const auto& variation : variations) {
    const size_t units = variation.first.size();
    if ((units != 1 && units != 2) || !rangeSuccessor(variation.first)) return false;
  }
  return !variations.empty();
}

// One row of a result and what orders it.
struct FoundRow {
  UserWordData row;
  std::wstring shortcut;
};

// A row of the columns word, shortcut, frequency, last_used and emoji, the
// first of them at `first`.
UserWordData readRow(sqlite3_stmt* statement, int first, std::wstring& shortcut) {
  UserWordData row;
  row.word = getSqliteTextAsWstring(statement, first);
  shortcut = getSqliteTextAsWstring(statement, first + 1);
  row.frequency = sqlite3_column_int(statement, first + 2);
  row.lastUsed = sqlite3_column_int64(statement, first + 3);
  row.isEmoji = sqlite3_column_int(statement, first + 4) == 1;
  return row;
}

std::vector<UserWordData> queryFirstLetter(sqlite3* db, const PrefixVariations& variations) {
  std::optional<Statement> words[2];  // by the variation's length
  Statement shortcuts(db, kFirstLetterShortcuts);
  if (!shortcuts.ok()) return {};
  std::map<std::int64_t, FoundRow> found;  // by row id: a word found twice counts once
  // Reads the statement's rows; false when it fails.
  const auto read = [&](Statement& statement) {
    int rc;
    while ((rc = statement.step()) == SQLITE_ROW) {
      FoundRow entry;
      entry.row = readRow(statement.get(), 1, entry.shortcut);
      found.emplace(sqlite3_column_int64(statement.get(), 0), std::move(entry));
    }
    sqlite3_reset(statement.get());
    return rc == SQLITE_DONE;
  };
  for (const auto& [text, weight] : variations) {
    std::optional<Statement>& byLength = words[text.size() - 1];
    if (!byLength) {
      byLength.emplace(db, firstLetterWordsSql(text.size()));
      if (!byLength->ok()) return {};
    }
    byLength->bindText16(1, text);
    shortcuts.bindText16(1, text);
    shortcuts.bindText16(2, *rangeSuccessor(text));
    // A failed statement makes no answer, as when one statement would fail.
    if (!read(*byLength) || !read(shortcuts)) return {};
  }
  std::vector<FoundRow> best;
  for (auto& [id, entry] : found) best.push_back(std::move(entry));
  const auto before = [](const FoundRow& a, const FoundRow& b) {
    return a.row.frequency != b.row.frequency ? a.row.frequency > b.row.frequency : a.row.lastUsed > b.row.lastUsed;
  };
  std::sort(best.begin(), best.end(), before);
  std::vector<UserWordData> rows;
  // Of the best five, a row without a word is left out (as the reading loop
  // of one statement leaves it out).
  for (size_t i = 0; i < best.size() && i < 5; ++i) {
    if (best[i].row.word.empty()) continue;
    best[i].row.isShortcutMatch = shortcutMatches(best[i].shortcut, variations);
    rows.push_back(std::move(best[i].row));
  }
  return rows;
}

}  // namespace

std::optional<std::u16string> rangeSuccessor(const std::u16string& variation) {
  if (variation.empty()) return std::nullopt;
  for (char16_t unit : variation) {
    if (!comparedExactlyByLike(unit)) return std::nullopt;
  }
  // Every text that begins with the variation lies below the variation with
  // its last character raised by one, and every text in between begins with
  // it (the stored text is UTF-8, whose byte order is code-point order).
  std::u16string successor = variation;
  if (successor.back() == 0xD7FF) return std::nullopt;  // the next code point is past the surrogates
  ++successor.back();
  return successor;
}

std::string firstLetterWordsSql(size_t units) {
  char sql[sizeof kFirstLetterWords];
  std::snprintf(sql, sizeof sql, kFirstLetterWords, static_cast<int>(units));
  return sql;
}

std::string firstLetterShortcutsSql() { return kFirstLetterShortcuts; }

std::string variationQuerySql(const PrefixVariations& variations, VariationQueryForm form) {
  std::string sql = kSelect;
  for (size_t i = 0; i < variations.size(); ++i) {
    if (i > 0) sql += " OR ";
    const bool range = form == VariationQueryForm::kIndexed && rangeSuccessor(variations[i].first).has_value();
    sql += range ? kRangeTerm : kLikeTerm;
  }
  return sql + kOfferedAndOrdered;
}

std::vector<UserWordData> queryVariations(sqlite3* db, const PrefixVariations& variations, VariationQueryForm form) {
  std::vector<UserWordData> rows;
  if (variations.empty()) return rows;
  if (form == VariationQueryForm::kIndexed && !connectionIsUtf8(db)) form = VariationQueryForm::kLiteral;

  if (form == VariationQueryForm::kIndexed && isFirstLetter(variations)) return queryFirstLetter(db, variations);

  Statement select(db, variationQuerySql(variations, form));
  if (!select.ok()) return rows;
  int index = 1;
  for (const auto& [text, weight] : variations) {
    const std::optional<std::u16string> successor =
        form == VariationQueryForm::kIndexed ? rangeSuccessor(text) : std::nullopt;
    if (successor) {
      for (int column = 0; column < 2; ++column) {
        select.bindText16(index++, text);
        select.bindText16(index++, *successor);
      }
    } else {
      select.bindText16(index++, text);
      select.bindText16(index++, text);
    }
  }

  while (select.step() == SQLITE_ROW) {
    std::wstring shortcut;
    UserWordData row = readRow(select.get(), 0, shortcut);
    if (row.word.empty()) continue;
    row.isShortcutMatch = shortcutMatches(shortcut, variations);
    rows.push_back(std::move(row));
  }
  return rows;
}

}  // namespace velmor::userdict
