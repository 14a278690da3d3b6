// The word-list CSV format (RFC 4180): quoting a field for the export and
// cutting a file into records and fields for the import. Not part of the
// store's public interface.
#pragma once

#include <string>
#include <vector>

namespace velmor::userdict {

// The text enclosed in double quotes, every double quote inside doubled.
std::string csvQuote(const std::string& text);

// One record of a CSV file: the 1-based line on which it starts, its raw text
// (without the line end) and its fields.
struct CsvRecord {
  size_t line = 0;
  std::string text;
  std::vector<std::string> fields;
};

// Cuts a CSV file's bytes into records. Records end at a line feed or a
// carriage return and line feed outside quotes; inside a quoted field line
// ends are part of the value and a doubled quote is one quote. A quote is
// special only at the start of a field; after a closing quote the characters
// up to the next comma are kept as they are. A quoted field still open at the
// end of the file is taken as ending with its line, and the following lines
// are read as records of their own. Empty records are left out. The time is
// linear in the size of the bytes, however the quotes fall.
std::vector<CsvRecord> parseCsvRecords(const std::string& bytes);

}  // namespace velmor::userdict
