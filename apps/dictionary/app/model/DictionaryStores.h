// The dictionary window's two store objects over the one database file (the
// local store and the web-service client, each with its own connection,
// which waits for the other's writes as every store connection does),
// how they are opened, and the first-run set-up of the shipped data.
#pragma once

#include <memory>
#include <string>

#include "apps/dictionary/data/DictionaryManagerRemote.h"

namespace velmor::dictapp {

struct DictionaryStores {
  std::shared_ptr<dictdata::DictionaryManager> local;
  std::shared_ptr<dictdata::DictionaryManagerRemote> remote;
  std::string localError;    // why the local store did not open
  std::string remoteError;   // why the web-service client did not open
  std::string cleanUpError;  // why the old rendered pages could not be dropped
  // A database that was empty or damaged, moved aside so that the shipped
  // data can be set up anew: where it now is (empty when nothing was moved),
  // and what was wrong with it.
  std::string setAsidePath;
  std::string damage;
};

// Derives the key of the dictionary database where the program keeps it, a
// deliberately slow step, when the file is there: called on a thread of its
// own at the program's start, so that the stores find it ready. Creates
// nothing and tells nothing.
void PrepareStoreKey();

// Opens the local store at `path` and, beside it on a second thread, the
// web-service client on the same file with the service's address and key
// from the settings (both connections use the key derived once in this
// process; the client is kept only when the local store opened). A failure
// leaves that object null with its reason;
// nothing is thrown. A database that holds nothing (zero bytes, or no
// dictionary at all) or that the library reads as damaged is not opened but
// moved aside (`setAsidePath`); a database that cannot be read for another
// reason (permissions, a lock) is left as it is.
DictionaryStores OpenDictionaryStores(const std::string& path);

// First run: unpacks the program's resource "dictionaryz.data" into a new
// database at `path` (built in a private folder, renamed into place only
// when complete). False when the resource is missing or unpacking failed;
// `why` then says what happened. Nothing is thrown.
bool UnpackShippedData(const std::string& path, std::string* why);

}  // namespace velmor::dictapp
