// Helpers of the dictionary-data file tests.
#pragma once

#include <sqlite3.h>

#include <string>

namespace velmor::userdict::testing {

// Every row of the seven tables, each value in SQL-literal form, tables in a
// fixed order and rows sorted: equal texts mean equal stores, ids included.
std::string dumpTables(sqlite3* db);

}  // namespace velmor::userdict::testing
