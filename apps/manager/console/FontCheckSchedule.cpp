/*
 * Writes the time of a font check as local-time text, reads it back and decides from it whether
 * another check is due. ParseCheckTime tests the length and separators, then the digits, then the
 * ranges, since each stage relies on the one before. Text that yields no time counts as due, so a
 * damaged setting cannot block the checks.
 */
#include "apps/manager/console/FontCheckSchedule.h"

#include <cstdio>

namespace velmor::console {

namespace {

constexpr long long kMinutesBetweenChecks = 60;

bool IsDigits(const std::string& text, std::size_t from, std::size_t count) {
  for (std::size_t i = from; i < from + count; ++i)
    if (text[i] < '0' || text[i] > '9') return false;
  return true;
}

int Number(const std::string& text, std::size_t from, std::size_t count) {
  int value = 0;
  for (std::size_t i = from; i < from + count; ++i) value = value * 10 + (text[i] - '0');
  return value;
}

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The month must be 1 to 12; ParseCheckTime tests tm_mon first and short-circuits before calling
  // this.
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

}  // namespace

std::string FormatCheckTime(std::time_t when) {
  std::tm local{};
  localtime_r(&when, &local);
  char text[32];
  const std::size_t n = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
  return std::string(text, n);
}

std::optional<std::time_t> ParseCheckTime(const std::string& text) {
  // "YYYY-MM-DDTHH:MM:SS"
  if (text.size() != 19 || text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' || text[16] != ':')
    return std::nullopt;
  if (!IsDigits(text, 0, 4) || !IsDigits(text, 5, 2) || !IsDigits(text, 8, 2) || !IsDigits(text, 11, 2) ||
      !IsDigits(text, 14, 2) || !IsDigits(text, 17, 2))
    return std::nullopt;
  std::tm local{};
  local.tm_year = Number(text, 0, 4) - 1900;
  local.tm_mon = Number(text, 5, 2) - 1;
  local.tm_mday = Number(text, 8, 2);
  local.tm_hour = Number(text, 11, 2);
  local.tm_min = Number(text, 14, 2);
  local.tm_sec = Number(text, 17, 2);
  // The text carries no daylight-saving mark, so -1 lets mktime work out whether it applied.
  local.tm_isdst = -1;
  // Only digits get this far, so hour, minute and second need just an upper bound. Without the day
  // test mktime would turn 31 April into 1 May instead of refusing it.
  if (local.tm_mon < 0 || local.tm_mon > 11 || local.tm_mday < 1 ||
      local.tm_mday > DaysInMonth(local.tm_year + 1900, local.tm_mon + 1) || local.tm_hour > 23 || local.tm_min > 59 ||
      local.tm_sec > 59)
    return std::nullopt;
  const std::time_t when = std::mktime(&local);
  if (when == static_cast<std::time_t>(-1)) return std::nullopt;
  return when;
}

bool IsFontCheckDue(const std::string& stored, std::time_t now) {
  if (stored.empty()) return true;
  const std::optional<std::time_t> last = ParseCheckTime(stored);
  if (!last) return true;
  if (*last > now) return true;
  // The division drops the seconds: 3599 seconds give 59 minutes, not due, and 3600 give 60, due.
  const long long minutes = (static_cast<long long>(now) - static_cast<long long>(*last)) / 60;
  return minutes >= kMinutesBetweenChecks;
}

}  // namespace velmor::console
