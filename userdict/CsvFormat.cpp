#include "userdict/CsvFormat.h"

#include <vector>

namespace velmor::userdict {
namespace {

// Reads one record starting at `pos`; leaves `pos` after its line end. With
// `quotesEndAtLine` a line end always ends the record (used after an
// unterminated quoted field). Returns false when a quoted field was still open
// at the end of the bytes.
bool readRecord(const std::string& bytes, size_t& pos, bool quotesEndAtLine, CsvRecord& record) {
  const size_t start = pos;
  std::string field;
  bool inQuotes = false;
  bool fieldStart = true;
  size_t end = bytes.size();
  size_t next = bytes.size();
  while (pos < bytes.size()) {
    const char c = bytes[pos];
    if (inQuotes) {
      if (c == '"' && pos + 1 < bytes.size() && bytes[pos + 1] == '"') {
        field.push_back('"');
        pos += 2;
        continue;
      }
      if (c == '"') {
        inQuotes = false;
        ++pos;
        continue;
      }
      if (c == '\n' && quotesEndAtLine) {
        inQuotes = false;
        continue;  // handled below as a line end
      }
      field.push_back(c);
      ++pos;
      continue;
    }
    if (c == '\n') {
      end = pos > start && bytes[pos - 1] == '\r' ? pos - 1 : pos;
      if (!field.empty() && field.back() == '\r' && end < pos) field.pop_back();
      next = pos + 1;
      break;
    }
    if (c == ',') {
      record.fields.push_back(std::move(field));
      field.clear();
      fieldStart = true;
      ++pos;
      continue;
    }
    if (c == '"' && fieldStart) {
      inQuotes = true;
      fieldStart = false;
      ++pos;
      continue;
    }
    fieldStart = false;
    field.push_back(c);
    ++pos;
  }
  if (pos >= bytes.size()) {
    if (inQuotes) return false;
    // A carriage return that ends the file ends the record as well.
    if (end == bytes.size() && end > start && bytes[end - 1] == '\r') {
      --end;
      if (!field.empty() && field.back() == '\r') field.pop_back();
    }
  }
  record.fields.push_back(std::move(field));
  record.text = bytes.substr(start, end - start);
  pos = next;
  return true;
}

// How a line ends when read with the record rules from a given quote state.
enum class LineEnd {
  Closed,         // at a line feed outside quotes: the record ends there
  OpenAtLineEnd,  // at a line feed inside a quoted field: the record goes on
  OpenAtEnd,      // at the end of the bytes inside a quoted field
  ClosedAtEnd,    // at the end of the bytes outside quotes
};

// Reads the line starting at `pos` as readRecord does (without building
// fields); leaves `pos` after its line feed.
LineEnd scanLine(const std::string& bytes, size_t& pos, bool inQuotes) {
  bool fieldStart = !inQuotes;
  while (pos < bytes.size()) {
    const char c = bytes[pos++];
    if (inQuotes) {
      if (c == '"' && pos < bytes.size() && bytes[pos] == '"') {
        ++pos;
      } else if (c == '"') {
        inQuotes = false;
      } else if (c == '\n') {
        return LineEnd::OpenAtLineEnd;
      }
    } else if (c == '\n') {
      return LineEnd::Closed;
    } else if (c == ',') {
      fieldStart = true;
    } else {
      inQuotes = c == '"' && fieldStart;
      fieldStart = false;
    }
  }
  return inQuotes ? LineEnd::OpenAtEnd : LineEnd::ClosedAtEnd;
}

// For each line, whether a quoted field open at its start stays open to the
// end of the bytes. Worked out from the last line back, so the whole file is
// read once however many records would otherwise scan to its end.
std::vector<bool> quotesOpenToEnd(const std::string& bytes, const std::vector<size_t>& lineStarts) {
  std::vector<bool> open(lineStarts.size() + 1, true);  // past the last line: the end, still open
  for (size_t k = lineStarts.size(); k-- > 0;) {
    size_t pos = lineStarts[k];
    switch (scanLine(bytes, pos, true)) {
      case LineEnd::Closed:
      case LineEnd::ClosedAtEnd:
        open[k] = false;
        break;
      case LineEnd::OpenAtLineEnd:
        open[k] = open[k + 1];
        break;
      case LineEnd::OpenAtEnd:
        open[k] = true;
        break;
    }
  }
  return open;
}

size_t countLineFeeds(const std::string& bytes, size_t from, size_t to) {
  size_t count = 0;
  for (size_t i = from; i < to && i < bytes.size(); ++i) count += bytes[i] == '\n';
  return count;
}

}  // namespace

std::string csvQuote(const std::string& text) {
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '"') quoted.push_back('"');
    quoted.push_back(c);
  }
  quoted.push_back('"');
  return quoted;
}

std::vector<CsvRecord> parseCsvRecords(const std::string& bytes) {
  std::vector<size_t> lineStarts;
  for (size_t i = 0; i < bytes.size();) {
    lineStarts.push_back(i);
    const size_t feed = bytes.find('\n', i);
    i = feed == std::string::npos ? bytes.size() : feed + 1;
  }
  const std::vector<bool> openToEnd = quotesOpenToEnd(bytes, lineStarts);

  std::vector<CsvRecord> records;
  size_t pos = 0;
  size_t line = 1;
  while (pos < bytes.size()) {
    const size_t start = pos;
    // A record whose quoted field would stay open to the end of the bytes
    // ends with its line instead; known before it is read, so no record
    // reads the rest of the file in vain.
    size_t scanned = start;
    const LineEnd end = scanLine(bytes, scanned, false);
    const bool unclosed =
        end == LineEnd::OpenAtEnd || (end == LineEnd::OpenAtLineEnd && (scanned >= bytes.size() || openToEnd[line]));
    CsvRecord record;
    readRecord(bytes, pos, unclosed, record);
    record.line = line;
    line += countLineFeeds(bytes, start, pos);
    if (!record.text.empty()) records.push_back(std::move(record));
  }
  return records;
}

}  // namespace velmor::userdict
