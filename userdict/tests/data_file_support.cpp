/*
 * Renders the tables of a store as one text: each table's columns are looked up first, then its
 * rows are read as one string each, sorted, and appended under the table's name.
 */
#include "userdict/tests/data_file_support.h"

#include <algorithm>
#include <vector>

namespace velmor::userdict::testing {

std::string dumpTables(sqlite3* db) {
  static const char* const kTables[] = {"words",    "annotations", "word_representations", "bigrams", "trigrams",
                                        "metadata", "blacklist"};
  std::string dump;
  for (const char* table : kTables) {
    sqlite3_stmt* statement = nullptr;
    // Prepared for its column names and not stepped, so a new column needs no edit here.
    sqlite3_prepare_v2(db, (std::string("SELECT * FROM ") + table).c_str(), -1, &statement, nullptr);
    const int columns = sqlite3_column_count(statement);
    std::string select = "SELECT ";
    for (int c = 0; c < columns; ++c) {
      // Without quote(), one NULL value would turn the whole || chain into NULL.
      select += (c ? " || '|' || quote(" : "quote(") + std::string(sqlite3_column_name(statement, c)) + ")";
    }
    sqlite3_finalize(statement);
    sqlite3_prepare_v2(db, (select + " FROM " + table).c_str(), -1, &statement, nullptr);
    std::vector<std::string> rows;
    while (sqlite3_step(statement) == SQLITE_ROW) {
      rows.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
    }
    sqlite3_finalize(statement);
    std::sort(rows.begin(), rows.end());
    dump += std::string(table) + ":\n";
    for (const std::string& row : rows) dump += "  " + row + "\n";
  }
  return dump;
}

}  // namespace velmor::userdict::testing
