// One log line made of several values, each written as a stream writes it:
//   log::Error(kLog, log::Join("Insert failed for line ", number, ": ", error));
// A debug line joins inside the function that builds it, so nothing is
// formatted while debugging is off.
#pragma once

#include <sstream>
#include <string>

namespace velmor::log {

template <typename... Parts>
std::string Join(const Parts&... parts) {
  std::ostringstream line;
  (line << ... << parts);
  return line.str();
}

}  // namespace velmor::log
