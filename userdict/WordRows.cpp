/*
 * Collects a query's rows in the order SQLite yields them, until a step returns anything but a
 * row; an error midway therefore leaves the rows read so far.
 */
#include "userdict/WordRows.h"

#include <sqlite3.h>

#include <utility>

#include "userdict/SqliteText.h"

namespace velmor::userdict {

std::vector<UserWordData> readWordFrequencyRows(Statement& select) {
  std::vector<UserWordData> rows;
  while (select.step() == SQLITE_ROW) {
    UserWordData row;
    row.word = getSqliteTextAsWstring(select.get(), 0);
    if (row.word.empty()) continue;
    row.frequency = select.columnInt(1);
    row.lastUsed = select.columnInt64(2);
    rows.push_back(std::move(row));
  }
  return rows;
}

}  // namespace velmor::userdict
