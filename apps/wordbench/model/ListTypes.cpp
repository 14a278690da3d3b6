/*
 * Pure functions of their arguments, without shared state: titles and column widths chosen by list
 * type, and the parsing and rounding behind paging. RowsPerPageFrom and PageCountFor both stop at
 * a lower limit of 1, so their results can serve as divisor and page number.
 */
#include "apps/wordbench/model/ListTypes.h"

#include <climits>
#include <cstdint>

namespace velmor::wordbench {

std::wstring titleForListType(int type, const std::wstring& prefix) {
  switch (type) {
    case kWordsList:
      return prefix + L" Word";
    case kAnnotationsList:
      return prefix + L" Annotation";
    case kEmojisList:
      return prefix + L" Emoji";
    case kBlacklistList:
      return prefix + L" to Blacklist";
    default:
      return {};
  }
}

// The last column takes what the integer divisions drop, so the three always add up to the width:
// 103 gives 51, 25 and 27.
ColumnWidths WordsProportions(int width) { return {width / 2, width / 4, width - width / 2 - width / 4}; }

ColumnWidths ColumnWidthsFor(int type, int width) {
  switch (type) {
    case kAnnotationsList:
      return {width / 2, width / 2, 0};
    case kEmojisList:
      return {width / 2, 0, width / 2};
    case kBlacklistList:
      return {width, 0, 0};
    default:
      return WordsProportions(width);
  }
}

int RowsPerPageFrom(const std::wstring& fieldText) {
  size_t i = 0;
  while (i < fieldText.size() && (fieldText[i] == L' ' || fieldText[i] == L'\t')) ++i;
  std::int64_t value = 0;
  for (; i < fieldText.size() && fieldText[i] >= L'0' && fieldText[i] <= L'9'; ++i) {
    value = value * 10 + (fieldText[i] - L'0');
    // Testing after each digit keeps the 64-bit value far from overflow, however long the text is.
    if (value > INT_MAX) return INT_MAX;
  }
  return value < 1 ? 1 : static_cast<int>(value);
}

std::wstring CleanRowCount(const std::wstring& text) {
  if (text.empty()) return text;
  std::wstring digits;
  for (wchar_t c : text) {
    // Digits are gathered from anywhere in the text, so "1a0" becomes "10", where RowsPerPageFrom
    // would stop at 1.
    if (c >= L'0' && c <= L'9') digits.push_back(c);
  }
  const size_t first = digits.find_first_not_of(L'0');
  if (first == std::wstring::npos) return L"0";
  return digits.substr(first);
}

int PageCountFor(int total, int rowsPerPage) {
  const std::int64_t rows = rowsPerPage < 1 ? 1 : rowsPerPage;
  // Rounds up, in 64 bits so that the sum cannot overflow: 101 entries at 50 a page give 150 / 50
  // = 3.
  const std::int64_t pages = (static_cast<std::int64_t>(total) + rows - 1) / rows;
  return pages < 1 ? 1 : static_cast<int>(pages);
}

}  // namespace velmor::wordbench
