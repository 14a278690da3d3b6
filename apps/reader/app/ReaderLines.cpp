/*
 * Cuts a text into lines that keep their end characters, and maps between line indexes and
 * character positions. LineStart and LineAtPosition rely on that: they add up line lengths, so
 * their results match the text only for lines as SplitIntoLines returns them, not for trimmed
 * ones.
 */
#include "apps/reader/app/ReaderLines.h"

#include <cstdlib>

#include "shared/text/WhiteSpace.h"

namespace velmor::reader {

namespace {

bool IsWhiteSpace(wxUniChar c) { return text::IsUnicodeWhiteSpace(c.GetValue()); }

// A full stop ends a line only when white space or the end of the text
// follows it.
bool EndsLine(const wxString& text, wxString::const_iterator at) {
  const wxUniChar c = *at;
  if (c == '\n' || c == '\r') return true;
  if (c != '.') return false;
  // In "Wait... what" only the third stop ends the line, as another stop follows each of the first
  // two.
  const auto next = at + 1;
  return next == text.end() || IsWhiteSpace(*next);
}

}  // namespace

std::vector<wxString> SplitIntoLines(const wxString& text) {
  std::vector<wxString> lines;
  wxString current;
  for (auto it = text.begin(); it != text.end(); ++it) {
    current += *it;
    if (!EndsLine(text, it)) continue;
    if (*it == '\r' && it + 1 != text.end() && *(it + 1) == '\n') current += *++it;
    lines.push_back(current);
    current.clear();
  }
  if (!current.empty()) lines.push_back(current);
  return lines;
}

wxString TrimLineCompletely(const wxString& line) {
  auto first = line.begin();
  auto last = line.end();
  while (first != last && IsWhiteSpace(*first)) ++first;
  while (last != first && IsWhiteSpace(*(last - 1))) --last;
  return wxString(first, last);
}

long LineStart(const std::vector<wxString>& lines, std::size_t index) {
  long start = 0;
  for (std::size_t i = 0; i < index && i < lines.size(); ++i) start += static_cast<long>(lines[i].length());
  return start;
}

std::size_t LineAtPosition(const std::vector<wxString>& lines, long caret) {
  long start = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const long end = start + static_cast<long>(lines[i].length());
    if (caret >= start && caret < end) return i;
    start = end;
  }
  return lines.empty() ? 0 : lines.size() - 1;
}

// For length 100, caret 96 gives 0 and caret 95 stays 95.
long ReadingStartPosition(long caret, long length) { return std::labs(length - caret) <= 4 ? 0 : caret; }

}  // namespace velmor::reader
