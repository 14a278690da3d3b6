// Reading a dictionary-data document without building it in memory: a JSON
// parser's events are followed through the document, which is read once to
// check it and find its tables, and once more for each table the import
// writes, giving one row at a time. However the document is made (nested
// arrays, millions of keys, long texts), what is held besides its text is one
// row of the few fields the import reads. Not part of the store's public
// interface.
//
// Keys that occur twice in an object count as the last occurrence, as when the
// whole document is parsed into one value.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace velmor::userdict {

// The longest text one field of a row may hold, in UTF-8 bytes: far above
// any word, annotation or setting, and it bounds what one row costs.
inline constexpr std::size_t kMaxDataFieldBytes = std::size_t{1} << 20;

// One row of a table: an object holding the fields the import reads (a
// nested value stands as an empty array or object of its kind), or the name
// of a field whose text is longer than kMaxDataFieldBytes.
struct DataRow {
  nlohmann::json fields = nlohmann::json::object();
  std::string tooLongField;
};

class DataFileReader {
 public:
  enum class Value { Absent, Null, Array, Other };

  // `text` must outlive the reader.
  explicit DataFileReader(const std::string& text) : m_text(text) {}

  // Reads the whole text: false, with the parser's description in *error,
  // when it is not one JSON value.
  bool survey(std::string* error);

  // After survey: whether the root is an object holding "data", whether that
  // value is an object, and what it holds under a table's name.
  bool hasData() const { return m_dataCount > 0; }
  bool dataIsObject() const { return m_dataIsObject; }
  Value table(const std::string& name) const;
  bool tableHasRows(const std::string& name) const;
  // The largest integer "id" of the words rows (nullopt when none has one).
  std::optional<std::int64_t> largestWordsRowId() const { return m_largestWordsId; }

  // Calls `row` for each element of the table's array in order: with the row,
  // or with nullptr for an element that is not an object. Stops at the first
  // call that answers false, and answers false then; true after the last
  // element.
  bool forEachRow(const std::string& name, const std::function<bool(const DataRow* row)>& row);

 private:
  struct Table {
    Value value = Value::Absent;
    int occurrence = 0;  // which occurrence of the key in "data" counts
    bool hasRows = false;
  };
  friend class DataFileWalker;

  const std::string& m_text;
  int m_dataCount = 0;  // occurrences of "data" in the root object
  bool m_dataIsObject = false;
  std::map<std::string, Table> m_tables;
  std::optional<std::int64_t> m_largestWordsId;
};

}  // namespace velmor::userdict
