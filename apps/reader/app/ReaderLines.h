// How the reader cuts a text into the lines it reads one at a time, and which
// line a reading starts from.
#pragma once

#include <wx/string.h>

#include <cstddef>
#include <vector>

namespace velmor::reader {

// The text cut into lines. A line ends after a newline, after a carriage
// return (taking a newline straight after it along), and after a full stop
// that white space or the end of the text follows; a full stop inside a
// number or an abbreviation ("12.50", "Rs.20", "15.08.2024") does not end a
// line. The rest after the last end is the last line; an empty text has no
// lines. No character is lost: the lines joined give the text back.
std::vector<wxString> SplitIntoLines(const wxString& text);

// The line without white space (text::IsUnicodeWhiteSpace) at either end.
wxString TrimLineCompletely(const wxString& line);

// Where line `index` starts in the text: the sum of the lengths of the lines
// before it.
long LineStart(const std::vector<wxString>& lines, std::size_t index);

// The line a reading starts from for a caret at `caret`: the line whose
// range [start, start + length) holds it; a caret past the last line selects
// the last line; 0 when there are no lines.
std::size_t LineAtPosition(const std::vector<wxString>& lines, long caret);

// Where a reading starts in a text of `length` characters: a caret within 4
// characters of the end (either side) reads from the beginning, as a reading
// started right after typing or pasting should; any other caret stays.
long ReadingStartPosition(long caret, long length);

}  // namespace velmor::reader
