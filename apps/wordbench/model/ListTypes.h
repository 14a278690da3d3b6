// The word-list editor's four lists and the arithmetic of their pages and
// columns, kept apart from the widgets that show them.
#pragma once

#include <string>

namespace velmor::wordbench {

// The index of the list-type choice. Any other value (no selection) shows
// nothing.
enum class ListType : int { Words = 0, Annotations = 1, Emojis = 2, Blacklist = 3 };

inline constexpr int kWordsList = static_cast<int>(ListType::Words);
inline constexpr int kAnnotationsList = static_cast<int>(ListType::Annotations);
inline constexpr int kEmojisList = static_cast<int>(ListType::Emojis);
inline constexpr int kBlacklistList = static_cast<int>(ListType::Blacklist);

// The prefix ("Add", "Edit") followed by " Word", " Annotation", " Emoji" or
// " to Blacklist"; empty for any other type.
std::wstring titleForListType(int type, const std::wstring& prefix);

// Widths of the columns "Words", "Annotations" and "Shortcuts".
struct ColumnWidths {
  int word = 0;
  int annotation = 0;
  int shortcut = 0;
  bool operator==(const ColumnWidths&) const = default;
};

// Halves and quarters of the list's client width: the words list's
// proportions, which every resize applies too.
ColumnWidths WordsProportions(int width);
// The widths for a list type: the annotations list hides the shortcuts, the
// emoji list the annotations, the blacklist both; any other type gets the
// words list's proportions.
ColumnWidths ColumnWidthsFor(int type, int width);

// Rows per page from the rows field's text: its leading digits (after
// leading blanks), at least 1, so that an empty field or "0" never divides
// by zero or asks for an empty page; very long numbers stop at the largest
// int.
int RowsPerPageFrom(const std::wstring& fieldText);

// The rows field's text after a change: only its digits, without leading
// zeros except a lone final one ("007" gives "7", "00" gives "0"); a text
// without digits gives "0", an empty text stays empty.
std::wstring CleanRowCount(const std::wstring& text);

// (total + rows - 1) / rows, at least 1 (rows below 1 count as 1).
int PageCountFor(int total, int rowsPerPage);

}  // namespace velmor::wordbench
