// Reading a text file for the reader.
#pragma once

#include <wx/string.h>

namespace velmor::reader {

// The text of the file: its encoding from its byte-order mark (UTF-8,
// UTF-16 or UTF-32, either byte order), UTF-8 without one; its lines
// (ended by "\n", "\r\n" or "\r") joined with "\n", with none after the last
// line; a leading U+FEFF removed. Throws std::runtime_error "Failed to open
// file for reading" when the file cannot be opened, and an error naming the
// encoding when its bytes are not text in it.
wxString ReadFromFileMacOS(const wxString& path);

}  // namespace velmor::reader
