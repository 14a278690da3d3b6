#include "userdict/CsvFormat.h"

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
  std::vector<CsvRecord> records;
  size_t pos = 0;
  size_t line = 1;
  while (pos < bytes.size()) {
    const size_t start = pos;
    CsvRecord record;
    if (!readRecord(bytes, pos, false, record)) {
      pos = start;
      record = CsvRecord();
      readRecord(bytes, pos, true, record);
    }
    record.line = line;
    line += countLineFeeds(bytes, start, pos);
    if (!record.text.empty()) records.push_back(std::move(record));
  }
  return records;
}

}  // namespace velmor::userdict
