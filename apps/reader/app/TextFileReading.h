// Reading a text file for the reader.
#pragma once

#include <wx/string.h>

#include <cstdint>
#include <string>

namespace velmor::reader {

// The largest text file the reader loads, in bytes: the setting
// "READER_FILE_LIMIT_MB" (whole megabytes, at least 1), 4 MB by default. A
// file is held about a dozen times over while it is decoded and shown, so a
// file of hundreds of megabytes would exhaust the memory.
std::uintmax_t ReaderFileLimit();

// The text of a text file's bytes: their encoding from the byte-order mark
// (UTF-8, UTF-16 or UTF-32, either byte order), UTF-8 without one; its lines
// (ended by "\n", "\r\n" or "\r") joined with "\n", with none after the last
// line; a leading U+FEFF removed. Throws std::runtime_error naming the
// encoding when the bytes are not text in it.
std::wstring DecodeTextFile(const std::string& bytes);

// The text (DecodeTextFile) of the regular file `path` names (links
// resolved). Throws std::runtime_error "Failed to open file for reading"
// (with the reason) when it cannot be opened, an error saying what it is
// when it is not a regular file, one giving both sizes when it is larger
// than `limit` bytes, and DecodeTextFile's errors.
wxString ReadTextFile(const wxString& path, std::uintmax_t limit = ReaderFileLimit());

// The message for a file of `size` bytes over `limit`.
std::string TooLargeMessage(const std::string& path, std::uintmax_t size, std::uintmax_t limit);

}  // namespace velmor::reader
