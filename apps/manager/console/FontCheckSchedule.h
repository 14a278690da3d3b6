// When the add-on pack check may run again: at most once in 60 minutes,
// measured from the local time stored after the last limited check
// ("2026-03-01T14:05:09", no zone).
#pragma once

#include <ctime>
#include <optional>
#include <string>

namespace velmor::console {

// The local time in the stored form: year-month-day "T" hours:minutes:seconds.
std::string FormatCheckTime(std::time_t when);

// The stored text as a time, or nothing when it is not exactly that form
// with a real date and time.
std::optional<std::time_t> ParseCheckTime(const std::string& text);

// True when a limited check may run at `now`: nothing stored, a text that
// does not parse, 60 whole minutes or more since the stored time, or a
// stored time later than now (a clock set back must not stop the checks).
bool IsFontCheckDue(const std::string& stored, std::time_t now);

}  // namespace velmor::console
