// Keying a connection on an encrypted store without deriving its key again.
//
// A passphrase costs one key derivation (PBKDF2-HMAC-SHA512, 256,000 rounds,
// a good part of a second) each time a connection is keyed with it. Every
// program holds several connections on the same file (predictions, learning,
// the write-lock waiter), and the input method's first candidates wait for
// the first of them. So the key that the library would derive from the
// passphrase and the file's salt (the file's first 16 bytes) is derived here
// once per process and handed to the library as a raw key with that salt:
// the library then uses it as it is. Nothing changes on disk: the file is
// the same, keyed by the same passphrase with the same settings, and opens
// with the passphrase anywhere. The derived key lives only in this process's
// memory, as the library keeps it anyway for each open connection. Any
// store keyed with a passphrase under the library's default settings gains
// the same way (the dictionary's store opens several connections too).
//
// A file that does not exist yet, is too short, is plain SQLite, or a key
// setting that is already a raw key: the passphrase goes to the library as
// it is.
#pragma once

#include <string>

struct sqlite3;

namespace velmor::userdict {

// What to give the library's keying call for the file at `path`: the raw key
// with the file's salt ("x'<key><salt>'") derived from `passphrase`, or
// `passphrase` itself where no derivation applies. Derives once per
// passphrase and salt; a caller that asks while another derives the same key
// waits for it.
std::string StoreKeyFor(const std::string& path, const std::string& passphrase);

// Derives the key of the file at `path` under the key setting now (on a
// caller's thread of its own), so that a connection opened later finds it
// ready.
void PrepareStoreKey(const std::string& path);

// Keys `db`, just opened on `path`, with `passphrase` through StoreKeyFor;
// answers as the library's keying call does.
int KeyConnection(sqlite3* db, const std::string& path, const std::string& passphrase);

// KeyConnection with the user dictionary's key setting.
int KeyStoreConnection(sqlite3* db, const std::string& path);

}  // namespace velmor::userdict
