// Holds the user dictionary's write lock for a while, as another program of
// the suite does during a long import: opens the database under the store's
// key, BEGIN IMMEDIATE, writes "locked" on standard output, waits at least
// MILLISECONDS and until its standard input ends (or has a line), commits,
// writes "released". The test so decides when the lock goes, however slowly
// it runs.
//   store_lock_holder DATABASE MILLISECONDS
#include <poll.h>
#include <sqlite3.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "userdict/DatabaseKey.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: store_lock_holder DATABASE MILLISECONDS\n");
    return 2;
  }
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(argv[1], &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) return 1;
  const std::string key = velmor::userdict::databaseKey();
  sqlite3_key(db, key.data(), static_cast<int>(key.size()));
  if (sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
    std::fprintf(stderr, "store_lock_holder: %s\n", sqlite3_errmsg(db));
    return 1;
  }
  std::printf("locked\n");
  std::fflush(stdout);
  std::this_thread::sleep_for(std::chrono::milliseconds(std::atol(argv[2])));
  pollfd input{0, POLLIN, 0};
  while (::poll(&input, 1, -1) < 0 && errno == EINTR) {
  }
  sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  std::printf("released\n");
  std::fflush(stdout);
  sqlite3_close(db);
  return 0;
}
