// The dictionary database's table layout, made by the store when missing and
// written by the CSV import tool, so that a database built by the tool can be
// packed, shipped and opened by the store as it is.
#pragma once

namespace velmor::dictdata {

// `sources` (one row per dictionary) and `dictionary` (one row per entry,
// with its view stamp, bookmark and cached rendered pages), with the four
// indexes of `dictionary`; every statement only creates what is missing.
inline constexpr char kSourcesTableSql[] =
    "CREATE TABLE IF NOT EXISTS sources (id INTEGER PRIMARY KEY, description TEXT NOT NULL);";

inline constexpr char kDictionaryTableSql[] =
    "CREATE TABLE IF NOT EXISTS dictionary ("
    "id INTEGER PRIMARY KEY AUTOINCREMENT, "
    "word TEXT NOT NULL COLLATE NOCASE, "
    "definition TEXT NOT NULL, "
    "formatted TEXT DEFAULT NULL, "
    "sorkuvai TEXT DEFAULT NULL, "
    "updated TIMESTAMP DEFAULT NULL, "
    "viewed TIMESTAMP, "
    "bookmark BOOLEAN DEFAULT 0, "
    "source INTEGER, "
    "FOREIGN KEY(source) REFERENCES sources(id));"
    "CREATE INDEX IF NOT EXISTS idx_word_nocase ON dictionary (word COLLATE NOCASE);"
    "CREATE INDEX IF NOT EXISTS idx_viewed ON dictionary (viewed DESC);"
    "CREATE INDEX IF NOT EXISTS idx_updated ON dictionary (updated);"
    "CREATE INDEX IF NOT EXISTS idx_bookmark_viewed ON dictionary (bookmark, viewed DESC);";

}  // namespace velmor::dictdata
