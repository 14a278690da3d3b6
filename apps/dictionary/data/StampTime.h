// The database's time stamps: CURRENT_TIMESTAMP text "%Y-%m-%d %H:%M:%S",
// which is UTC.
#pragma once

#include <chrono>
#include <optional>
#include <string>

namespace velmor::dictdata {

// The time point of a stamp read as UTC (the same instant in every time
// zone); absent when the text is not such a stamp.
std::optional<std::chrono::system_clock::time_point> parseUtcStamp(const std::string& text);

// The time point of "%Y-%m-%d %H:%M:%S" read as the machine's local time.
std::optional<std::chrono::system_clock::time_point> parseLocalStamp(const std::string& text);

}  // namespace velmor::dictdata
