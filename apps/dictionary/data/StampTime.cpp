/*
 * Turns stamp text into time points in two steps: parseFields checks the form and ranges, then the
 * public functions convert the fields, one as UTC and one as local time.
 */
#include "apps/dictionary/data/StampTime.h"

#include <cstdio>
#include <ctime>

namespace velmor::dictdata {
namespace {

// Calendar fields of "%Y-%m-%d %H:%M:%S" (nothing after it), checked for
// their ranges.
std::optional<std::tm> parseFields(const std::string& text) {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, consumed = 0;
  // %n stores how many characters were read and is not counted among the 6. "2024-01-02 03:04:05"
  // gives 19, its whole length; with a "Z" after it the size is 20 and the text is refused.
  if (std::sscanf(text.c_str(), "%4d-%2d-%2d %2d:%2d:%2d%n", &year, &month, &day, &hour, &minute, &second, &consumed) !=
          6 ||
      static_cast<size_t>(consumed) != text.size()) {
    return std::nullopt;
  }
  // Second 60 is let through for leap seconds; the conversion carries it into the next minute.
  if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 60 || hour < 0 ||
      minute < 0 || second < 0) {
    return std::nullopt;
  }
  std::tm fields{};
  fields.tm_year = year - 1900;
  fields.tm_mon = month - 1;
  fields.tm_mday = day;
  fields.tm_hour = hour;
  fields.tm_min = minute;
  fields.tm_sec = second;
  return fields;
}

}  // namespace

std::optional<std::chrono::system_clock::time_point> parseUtcStamp(const std::string& text) {
  std::optional<std::tm> fields = parseFields(text);
  if (!fields) return std::nullopt;
  return std::chrono::system_clock::from_time_t(timegm(&*fields));
}

std::optional<std::chrono::system_clock::time_point> parseLocalStamp(const std::string& text) {
  std::optional<std::tm> fields = parseFields(text);
  if (!fields) return std::nullopt;
  fields->tm_isdst = -1;  // whatever the zone's rule is on that day
  const std::time_t seconds = std::mktime(&*fields);
  // mktime reports failure as -1.
  if (seconds == static_cast<std::time_t>(-1)) return std::nullopt;
  return std::chrono::system_clock::from_time_t(seconds);
}

}  // namespace velmor::dictdata
