#include "userdict/DataFileReader.h"

#include <algorithm>
#include <iterator>
#include <string_view>
#include <utility>

namespace velmor::userdict {
namespace {

using Json = nlohmann::json;

constexpr std::string_view kTableNames[] = {"words",    "annotations", "word_representations", "bigrams", "trigrams",
                                            "metadata", "blacklist"};
// Every field some table's rows are read for; other keys are never kept.
constexpr std::string_view kFieldNames[] = {
    "id",         "word",   "consonants",     "shortcut", "frequency", "last_used", "emoji", "keep", "word_id",
    "annotation", "script", "representation", "word1_id", "word2_id",  "word3_id",  "key",   "value"};

template <size_t N>
bool oneOf(const std::string_view (&names)[N], const std::string& name) {
  return std::find(std::begin(names), std::end(names), name) != std::end(names);
}

}  // namespace

// Follows the parser's events through the document. The depth is the number
// of open arrays and objects; the containers on the way to a row are, by
// depth, the root object (1), the "data" object (2), a table's array (3) and a
// row object (4). Nothing deeper is kept.
class DataFileWalker : public nlohmann::json_sax<Json> {
 public:
  using RowCall = std::function<bool(const DataRow*)>;

  // A survey when `table` is empty; otherwise the rows of that table.
  DataFileWalker(DataFileReader& reader, std::string table, const RowCall* call)
      : m_reader(reader), m_target(std::move(table)), m_call(call) {}

  bool null() override { return scalar(Json()); }
  bool boolean(bool value) override { return scalar(Json(value)); }
  bool number_integer(number_integer_t value) override { return scalar(Json(value)); }
  bool number_unsigned(number_unsigned_t value) override { return scalar(Json(value)); }
  bool number_float(number_float_t value, const string_t&) override { return scalar(Json(value)); }
  bool binary(binary_t&) override { return scalar(Json()); }  // never in JSON text
  bool string(string_t& value) override {
    begin(false, false, nullptr, &value);
    return !m_stopped;
  }
  bool start_object(std::size_t) override { return open(true); }
  bool start_array(std::size_t) override { return open(false); }
  bool key(string_t& name) override {
    if (m_depth == 1 || m_depth == 2) m_keys[m_depth] = name;
    if (m_depth == 4) m_keys[4] = m_onPath[4] && oneOf(kFieldNames, name) ? name : std::string();
    return true;
  }
  bool end_object() override { return close(); }
  bool end_array() override { return close(); }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& error) override {
    m_error = error.what();
    return false;
  }

  bool stopped() const { return m_stopped; }
  bool finished() const { return m_finished; }
  const std::string& error() const { return m_error; }

 private:
  bool survey() const { return m_target.empty(); }

  bool scalar(const Json& value) {
    begin(false, false, &value, nullptr);
    return !m_stopped;
  }

  bool open(bool object) {
    const bool onPath = begin(true, object, nullptr, nullptr);
    if (m_stopped) return false;
    ++m_depth;
    if (m_depth <= 4) {
      m_onPath[m_depth] = onPath;
      m_keys[m_depth].clear();
    }
    return true;
  }

  bool close() {
    const int level = m_depth--;
    if (level > 4 || !m_onPath[level]) return true;
    m_onPath[level] = false;
    if (level == 4) {
      if (survey()) {
        if (m_rowId) m_reader.m_largestWordsId = std::max(m_reader.m_largestWordsId.value_or(*m_rowId), *m_rowId);
      } else if (!(*m_call)(&m_row)) {
        m_stopped = true;
        return false;
      }
    } else if (level == 3 && !survey()) {
      m_finished = true;  // the table's rows are all read
      return false;
    }
    return true;
  }

  // A value begins in the container open at the current depth (none for the
  // root value). Answers whether the container it opens, if it is one, lies
  // on the way to a row.
  bool begin(bool container, bool object, const Json* value, std::string* text) {
    switch (m_depth) {
      case 0:
        return container && object;
      case 1:
        return m_onPath[1] && m_keys[1] == "data" && dataValue(container && object);
      case 2:
        return m_onPath[2] && oneOf(kTableNames, m_keys[2]) && tableValue(container, object, value);
      case 3:
        return m_onPath[3] && rowValue(container && object);
      case 4:
        if (m_onPath[4] && !m_keys[4].empty()) fieldValue(container, object, value, text);
        return false;
      default:
        return false;
    }
  }

  // The value of "data"; each occurrence replaces the one before.
  bool dataValue(bool object) {
    ++m_dataSeen;
    m_tableSeen.clear();
    if (survey()) {
      m_reader.m_dataCount = m_dataSeen;
      m_reader.m_dataIsObject = object;
      m_reader.m_tables.clear();
      m_reader.m_largestWordsId.reset();
      return object;
    }
    return object && m_dataSeen == m_reader.m_dataCount;
  }

  bool tableValue(bool container, bool object, const Json* value) {
    m_table = m_keys[2];
    const int occurrence = ++m_tableSeen[m_table];
    const bool array = container && !object;
    if (!survey()) return array && m_table == m_target && occurrence == m_reader.m_tables[m_target].occurrence;
    DataFileReader::Table& table = m_reader.m_tables[m_table];
    table.value = array                       ? DataFileReader::Value::Array
                  : value && value->is_null() ? DataFileReader::Value::Null
                                              : DataFileReader::Value::Other;
    table.occurrence = occurrence;
    table.hasRows = false;
    if (m_table == "words") m_reader.m_largestWordsId.reset();
    return array;
  }

  bool rowValue(bool object) {
    if (survey()) {
      m_reader.m_tables[m_table].hasRows = true;
      m_rowId.reset();
      return object && m_table == "words";  // for the ids of its rows
    }
    if (!object) {
      if (!(*m_call)(nullptr)) m_stopped = true;
      return false;
    }
    m_row = DataRow();
    return true;
  }

  void fieldValue(bool container, bool object, const Json* value, std::string* text) {
    const std::string& field = m_keys[4];
    if (survey()) {
      if (field != "id") return;
      if (value && value->is_number_integer()) {
        m_rowId = value->get<std::int64_t>();
      } else {
        m_rowId.reset();
      }
      return;
    }
    if (text && text->size() > kMaxDataFieldBytes) {
      m_row.fields.erase(field);
      m_row.tooLongField = field;
      return;
    }
    if (m_row.tooLongField == field) m_row.tooLongField.clear();
    if (container) {
      m_row.fields[field] = object ? Json::object() : Json::array();  // its content is never read
    } else if (text) {
      m_row.fields[field] = std::move(*text);
    } else {
      m_row.fields[field] = *value;
    }
  }

  DataFileReader& m_reader;
  const std::string m_target;
  const RowCall* m_call;

  int m_depth = 0;
  bool m_onPath[5] = {};
  std::string m_keys[5];  // the last key read in the object at depths 1, 2 and 4
  int m_dataSeen = 0;
  std::map<std::string, int> m_tableSeen;  // occurrences of each table in this "data"
  std::string m_table;                     // the table whose array is open at depth 3
  std::optional<std::int64_t> m_rowId;
  DataRow m_row;
  bool m_stopped = false;
  bool m_finished = false;
  std::string m_error;
};

bool DataFileReader::survey(std::string* error) {
  m_dataCount = 0;
  m_dataIsObject = false;
  m_tables.clear();
  m_largestWordsId.reset();
  DataFileWalker walker(*this, std::string(), nullptr);
  if (Json::sax_parse(m_text, &walker)) return true;
  *error = walker.error();
  return false;
}

DataFileReader::Value DataFileReader::table(const std::string& name) const {
  const auto found = m_tables.find(name);
  return found == m_tables.end() ? Value::Absent : found->second.value;
}

bool DataFileReader::tableHasRows(const std::string& name) const {
  const auto found = m_tables.find(name);
  return found != m_tables.end() && found->second.value == Value::Array && found->second.hasRows;
}

bool DataFileReader::forEachRow(const std::string& name, const std::function<bool(const DataRow*)>& row) {
  if (!tableHasRows(name)) return true;
  DataFileWalker walker(*this, name, &row);
  const bool parsed = Json::sax_parse(m_text, &walker);
  return !walker.stopped() && (parsed || walker.finished());
}

}  // namespace velmor::userdict
