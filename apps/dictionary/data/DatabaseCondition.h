// Whether a dictionary database file can serve as the dictionary, and how a
// damaged one is set aside so that the shipped data can be set up anew in
// its place without losing the damaged file.
#pragma once

#include <string>

namespace velmor::dictdata {

enum class DatabaseCondition {
  Missing,     // no file at the path
  Usable,      // opens with the key and reads as a database
  Empty,       // zero bytes: nothing was ever written into it
  Damaged,     // the library reads it as no database or a malformed one (junk, truncated, another key)
  Unreadable,  // cannot be read for another reason (permissions, a folder, locked)
};

// Looks at the database at `path` read-only, keyed with `key`: the file is
// not changed. `why` receives the library's message for Damaged and
// Unreadable.
DatabaseCondition examineDictionaryDatabase(const std::string& path, const std::string& key, std::string* why);

// Moves the database at `path` aside, with the journal the library may have
// left beside it, to "<path>.damaged" or, when that name is taken,
// "<path>.damaged-2", "<path>.damaged-3" and so on: an earlier copy is never
// replaced. Returns the new path. Throws std::runtime_error when the file
// cannot be moved; the database is then left where it was.
std::string setAsideDamagedDatabase(const std::string& path);

}  // namespace velmor::dictdata
