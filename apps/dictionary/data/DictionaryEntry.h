// One row of the dictionary table as the program passes it around.
#pragma once

#include <chrono>
#include <string>

namespace velmor::dictdata {

struct DictionaryEntry {
  int id = 0;
  std::wstring word;
  std::wstring definition;
  // When the entry was last viewed; the clock's epoch when it was not filled.
  std::chrono::system_clock::time_point viewed{};
  bool bookmark = false;
  int source = 0;  // id of the dictionary the entry belongs to
};

}  // namespace velmor::dictdata
