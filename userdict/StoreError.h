// A store operation that failed because the database could not be used at
// that moment: another connection held its lock past the busy wait, the disk
// is full, or the file is damaged, unreadable or gone. The entry itself was
// not refused, so the same write may succeed later; callers that can wait
// (learning, imports) tell it apart from a refused entry by this type. Its
// text is the operation's usual message.
#pragma once

#include <stdexcept>
#include <string>

struct sqlite3;

namespace velmor::userdict {

// The code of a StoreError raised by a store object with no open database.
extern const int kStoreNotOpen;

class StoreError : public std::runtime_error {
 public:
  StoreError(int code, const std::string& message) : std::runtime_error(message), m_code(code) {}
  // The library's result code (extended codes included).
  int code() const { return m_code; }
  // Another connection held the lock: waiting for it is enough.
  bool locked() const;

 private:
  int m_code;
};

// True for the library's result codes that say the database could not be
// used (busy, locked, full, I/O error, read-only, damaged, not a database,
// cannot be opened, out of memory), as opposed to a statement or an entry
// that is wrong.
bool isStorageFailure(int code);

// Whether the connection's last failure was for want of space on the disk:
// the library's "database or disk is full", or a write the system refused
// with ENOSPC or EDQUOT (making the shared-memory index of a database in
// write-ahead-log mode fails with a mere I/O error).
bool outOfSpace(sqlite3* db);

// Raises StoreError for a storage failure, else std::runtime_error; the text
// is `message` in both cases.
[[noreturn]] void raiseStoreFailure(int code, const std::string& message);

}  // namespace velmor::userdict
