// Test helper: imports a dictionary-data file into a user dictionary as a
// separate process whose address space is limited, as a small machine or a
// hostile file would limit it.
//   userdict_importer <store> <file> <merge 0|1> <scrambled 0|1> <limit in MiB>
// Exit status 0 when the import succeeded, 1 when it was refused, 2 for bad
// arguments, 3 when the store could not be opened or the limit not set.
#include <sys/resource.h>

#include <exception>
#include <iostream>
#include <string>

#include "userdict/QuorinUserDictionary.h"

int main(int argc, char** argv) {
  if (argc != 6) return 2;
  const rlim_t limit = static_cast<rlim_t>(std::stoul(argv[5])) << 20;
  const rlimit addressSpace{limit, limit};
  if (setrlimit(RLIMIT_AS, &addressSpace) != 0) return 3;
  try {
    velmor::userdict::QuorinUserDictionary store;
    if (!store.initialize(argv[1])) return 3;
    return store.importDatabaseFromJson(argv[2], std::string(argv[3]) == "1", std::string(argv[4]) == "1") ? 0 : 1;
  } catch (const std::exception& e) {
    std::cerr << "userdict_importer: " << e.what() << std::endl;
    return 1;
  }
}
