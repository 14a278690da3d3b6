// The shipped dictionary data "dictionaryz.data" and the tools around it.
//
// Container: a 4-byte unsigned little-endian size of the plain database, then
// the level-9 zlib stream of the plain (unencrypted SQLite) database, every
// compressed byte i XORed with key byte (i mod key length).
//
// The file functions report failures as one line on standard error and
// answer false; none throws.
#pragma once

#include <string>
#include <vector>

namespace velmor::dictdata {

// Container -> plain database file (created or truncated). The size field is
// checked before anything is allocated: a file shorter than the field, or a
// size above 1 GiB or beyond what the payload can inflate to, is refused.
// The bytes actually inflated are written.
bool uncompressDB(const std::string& inputPath, const std::string& outputPath, const std::string& key);

// Plain database file -> container. Prints "Compression and encryption
// completed successfully." on standard output.
bool compressDB(const std::string& inputPath, const std::string& outputPath, const std::string& key);

// Copies the tables `sources` and `dictionary` of a plain database (opened
// read-only), their indexes and all their rows into a new encrypted database
// keyed with `key`, in one transaction. Only statements that create those two
// tables and indexes on them are taken from the plain database's schema. True
// only when every row was copied and the copy committed; otherwise the
// encrypted database keeps none of it. The plain file is left in place.
bool encryptDB(const char* plainPath, const char* encryptedPath, const char* key);

// Builds or extends a plain dictionary database from a CSV file (UTF-8, one
// "word,definition" record a line) as dictionary `sourceId` named
// `description`, in the store's own table layout. False when the database or
// the CSV file cannot be opened. Prints "CSV import completed successfully."
// on standard output.
bool importCSVToDB(const char* csvPath, const char* databasePath, int sourceId, const char* description);

// Fields of one CSV line: a double quote toggles quoting and is dropped; a
// comma outside quotes ends a field (kept even when empty); the last field is
// kept only when it is not empty; the CR of a CRLF line end is dropped; every
// field is trimmed of spaces and tabs.
std::vector<std::string> splitCSV(const std::string& line);

// Removes what processes that ended part-way (killed, the machine shut
// down) left in the private runtime folder: their private folders, among
// them the first-run set-up's with its decrypted copy (also in the earlier
// form that named no process). A running process's folder is left alone.
// Returns how many folders were removed; never throws.
int removeInterruptedUnpacking();

// First-run set-up: unpacks the shipped data at `packedPath` and encrypts it
// into a new database at `databasePath` with `key`. The plain database exists
// only inside a new private folder of this process (mode 0700), in a file
// created exclusively, and is deleted once copied (or, when the process dies
// first, by removeInterruptedUnpacking at a later start); the encrypted database is written
// beside its final path and renamed into place only when complete. Refuses an
// existing database. False on any failure, with nothing left behind.
bool unpackShippedDictionary(const std::string& packedPath, const std::string& databasePath, const std::string& key);

}  // namespace velmor::dictdata
