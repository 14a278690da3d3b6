// The completion query over a list of prefix variations, in two forms that
// return the same rows:
// - the literal form tests "word LIKE ? || '%' OR shortcut LIKE ? || '%'" for
//   every variation, which no index can serve: every call reads the whole
//   table;
// - the indexed form tests a variation made of text that LIKE compares
//   exactly (no ASCII letter, no '%' or '_') as a range of the indexed
//   column, "word >= v AND word < successor(v)" (likewise for the shortcut),
//   and keeps LIKE for the other variations. When every variation is a range
//   the indexes of both columns answer the query. Variations of one or two
//   characters (the first letter of a word, with its vowel sign or pulli,
//   which thousands of words begin with) are answered instead from the
//   indexes on the first one or two characters, best first: five rows of
//   each variation, not every row that begins with it.
// The store uses the indexed form; the literal one serves to check it.
#pragma once

#include <sqlite3.h>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "userdict/WordPredictionTypes.h"

namespace velmor::userdict {

enum class VariationQueryForm { kLiteral, kIndexed };

// The smallest text above every text that begins with `variation`, when a
// range test gives exactly the rows that LIKE's prefix test gives; nothing
// when the variation needs LIKE (it is empty, or holds an ASCII letter, '%',
// '_', U+0000, a surrogate, or a character that LIKE reads as U+FFFD).
std::optional<std::u16string> rangeSuccessor(const std::u16string& variation);

// The statement's text for the variations (at least one), in the literal or
// the range form.
std::string variationQuerySql(const PrefixVariations& variations, VariationQueryForm form);

// The two statements of the first-letter form, which run once for each
// variation: the five best words whose first `units` characters (1 or 2) are
// the variation, and the five best shortcuts in its range.
std::string firstLetterWordsSql(size_t units);
std::string firstLetterShortcutsSql();

// Runs the query on the connection; a statement that fails gives the rows read
// so far (none when it cannot be prepared). The connection's text encoding
// must be UTF-8 for the indexed form (ranges follow the byte order of the
// stored text); on another encoding the literal form runs.
std::vector<UserWordData> queryVariations(sqlite3* db, const PrefixVariations& variations, VariationQueryForm form);

}  // namespace velmor::userdict
