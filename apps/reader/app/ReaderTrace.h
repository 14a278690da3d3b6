// The reader's diagnostic lines. They carry the text being read, so they are
// written (to standard output, one plain line each) only while the debug
// setting is on; otherwise they are dropped.
#pragma once

#include <wx/string.h>

#include <string>

namespace velmor::reader {

void LogToFile(const wxString& line);
void ReaderTrace(const std::string& line);

}  // namespace velmor::reader
