#include "userdict/VariationQuery.h"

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
// last use), which the query leaves after five rows, and the five best
// shortcuts in its range join them. The best five of all these are the best
// five of the whole, without reading every row that begins with the letter.
const char kFirstLetterSelect[] = "SELECT word, shortcut, frequency, last_used, emoji FROM (";
const char kFirstLetterColumns[] =
    "SELECT * FROM (SELECT id, word, shortcut, frequency, last_used, emoji FROM words WHERE ";
const char kFirstLetterOrder[] = " AND (frequency > 3 OR keep == 1) ORDER BY frequency DESC, last_used DESC LIMIT 5)";
const char kFirstLetterEnd[] = ") ORDER BY frequency DESC, last_used DESC LIMIT 5;";
// Each variation takes two parameters of the statement.
constexpr size_t kMaxFirstLetterVariations = 200;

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
  if (variations.empty() || variations.size() > kMaxFirstLetterVariations) return false;
  for (const auto& variation : variations) {
    const size_t units = variation.first.size();
    if ((units != 1 && units != 2) || !rangeSuccessor(variation.first)) return false;
  }
  return true;
}

std::string firstLetterQuerySql(const PrefixVariations& variations) {
  std::string sql = kFirstLetterSelect;
  for (size_t i = 0; i < variations.size(); ++i) {
    const std::string text = "?" + std::to_string(2 * i + 1);
    const std::string successor = "?" + std::to_string(2 * i + 2);
    if (i > 0) sql += " UNION ";
    sql += kFirstLetterColumns;
    sql += "substr(word, 1, " + std::to_string(variations[i].first.size()) + ") = " + text + kFirstLetterOrder;
    sql += " UNION ";
    sql += kFirstLetterColumns;
    sql += "shortcut >= " + text + " AND shortcut < " + successor + kFirstLetterOrder;
  }
  return sql + kFirstLetterEnd;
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

std::string variationQuerySql(const PrefixVariations& variations, VariationQueryForm form) {
  if (form == VariationQueryForm::kIndexed && isFirstLetter(variations)) return firstLetterQuerySql(variations);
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

  Statement select(db, variationQuerySql(variations, form));
  if (!select.ok()) return rows;
  if (form == VariationQueryForm::kIndexed && isFirstLetter(variations)) {
    int index = 1;
    for (const auto& [text, weight] : variations) {
      select.bindText16(index++, text);
      select.bindText16(index++, *rangeSuccessor(text));
    }
  } else {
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
  }

  while (select.step() == SQLITE_ROW) {
    UserWordData row;
    row.word = getSqliteTextAsWstring(select.get(), 0);
    if (row.word.empty()) continue;
    const std::wstring shortcut = getSqliteTextAsWstring(select.get(), 1);
    row.frequency = select.columnInt(2);
    row.lastUsed = select.columnInt64(3);
    row.isEmoji = select.columnInt(4) == 1;
    row.isShortcutMatch = shortcutMatches(shortcut, variations);
    rows.push_back(std::move(row));
  }
  return rows;
}

}  // namespace velmor::userdict
