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
      : reader_(reader), target_(std::move(table)), call_(call) {}

  bool null() override { return scalar(Json()); }
  bool boolean(bool value) override { return scalar(Json(value)); }
  bool number_integer(number_integer_t value) override { return scalar(Json(value)); }
  bool number_unsigned(number_unsigned_t value) override { return scalar(Json(value)); }
  bool number_float(number_float_t value, const string_t&) override { return scalar(Json(value)); }
  bool binary(binary_t&) override { return scalar(Json()); }  // never in JSON text
  bool string(string_t& value) override {
    begin(false, false, nullptr, &value);
    return !stopped_;
  }
  bool start_object(std::size_t) override { return open(true); }
  bool start_array(std::size_t) override { return open(false); }
  bool key(string_t& name) override {
    if (depth_ == 1 || depth_ == 2) keys_[depth_] = name;
    if (depth_ == 4) keys_[4] = onPath_[4] && oneOf(kFieldNames, name) ? name : std::string();
    return true;
  }
  bool end_object() override { return close(); }
  bool end_array() override { return close(); }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& error) override {
    error_ = error.what();
    return false;
  }

  bool stopped() const { return stopped_; }
  bool finished() const { return finished_; }
  const std::string& error() const { return error_; }

 private:
  bool survey() const { return target_.empty(); }

  bool scalar(const Json& value) {
    begin(false, false, &value, nullptr);
    return !stopped_;
  }

  bool open(bool object) {
    const bool onPath = begin(true, object, nullptr, nullptr);
    if (stopped_) return false;
    ++depth_;
    if (depth_ <= 4) {
      onPath_[depth_] = onPath;
      keys_[depth_].clear();
    }
    return true;
  }

  bool close() {
    const int level = depth_--;
    if (level > 4 || !onPath_[level]) return true;
    onPath_[level] = false;
    if (level == 4) {
      if (survey()) {
        if (rowId_) reader_.largestWordsId_ = std::max(reader_.largestWordsId_.value_or(*rowId_), *rowId_);
      } else if (!(*call_)(&row_)) {
        stopped_ = true;
        return false;
      }
    } else if (level == 3 && !survey()) {
      finished_ = true;  // the table's rows are all read
      return false;
    }
    return true;
  }

  // A value begins in the container open at the current depth (none for the
  // root value). Answers whether the container it opens, if it is one, lies
  // on the way to a row.
  bool begin(bool container, bool object, const Json* value, std::string* text) {
    switch (depth_) {
      case 0:
        return container && object;
      case 1:
        return onPath_[1] && keys_[1] == "data" && dataValue(container && object);
      case 2:
        return onPath_[2] && oneOf(kTableNames, keys_[2]) && tableValue(container, object, value);
      case 3:
        return onPath_[3] && rowValue(container && object);
      case 4:
        if (onPath_[4] && !keys_[4].empty()) fieldValue(container, object, value, text);
        return false;
      default:
        return false;
    }
  }

  // The value of "data"; each occurrence replaces the one before.
  bool dataValue(bool object) {
    ++dataSeen_;
    tableSeen_.clear();
    if (survey()) {
      reader_.dataCount_ = dataSeen_;
      reader_.dataIsObject_ = object;
      reader_.tables_.clear();
      reader_.largestWordsId_.reset();
      return object;
    }
    return object && dataSeen_ == reader_.dataCount_;
  }

  bool tableValue(bool container, bool object, const Json* value) {
    table_ = keys_[2];
    const int occurrence = ++tableSeen_[table_];
    const bool array = container && !object;
    if (!survey()) return array && table_ == target_ && occurrence == reader_.tables_[target_].occurrence;
    DataFileReader::Table& table = reader_.tables_[table_];
    table.value = array                       ? DataFileReader::Value::Array
                  : value && value->is_null() ? DataFileReader::Value::Null
                                              : DataFileReader::Value::Other;
    table.occurrence = occurrence;
    table.hasRows = false;
    if (table_ == "words") reader_.largestWordsId_.reset();
    return array;
  }

  bool rowValue(bool object) {
    if (survey()) {
      reader_.tables_[table_].hasRows = true;
      rowId_.reset();
      return object && table_ == "words";  // for the ids of its rows
    }
    if (!object) {
      if (!(*call_)(nullptr)) stopped_ = true;
      return false;
    }
    row_ = DataRow();
    return true;
  }

  void fieldValue(bool container, bool object, const Json* value, std::string* text) {
    const std::string& field = keys_[4];
    if (survey()) {
      if (field != "id") return;
      if (value && value->is_number_integer()) {
        rowId_ = value->get<std::int64_t>();
      } else {
        rowId_.reset();
      }
      return;
    }
    if (text && text->size() > kMaxDataFieldBytes) {
      row_.fields.erase(field);
      row_.tooLongField = field;
      return;
    }
    if (row_.tooLongField == field) row_.tooLongField.clear();
    if (container) {
      row_.fields[field] = object ? Json::object() : Json::array();  // its content is never read
    } else if (text) {
      row_.fields[field] = std::move(*text);
    } else {
      row_.fields[field] = *value;
    }
  }

  DataFileReader& reader_;
  const std::string target_;
  const RowCall* call_;

  int depth_ = 0;
  bool onPath_[5] = {};
  std::string keys_[5];  // the last key read in the object at depths 1, 2 and 4
  int dataSeen_ = 0;
  std::map<std::string, int> tableSeen_;  // occurrences of each table in this "data"
  std::string table_;                     // the table whose array is open at depth 3
  std::optional<std::int64_t> rowId_;
  DataRow row_;
  bool stopped_ = false;
  bool finished_ = false;
  std::string error_;
};

bool DataFileReader::survey(std::string* error) {
  dataCount_ = 0;
  dataIsObject_ = false;
  tables_.clear();
  largestWordsId_.reset();
  DataFileWalker walker(*this, std::string(), nullptr);
  if (Json::sax_parse(text_, &walker)) return true;
  *error = walker.error();
  return false;
}

DataFileReader::Value DataFileReader::table(const std::string& name) const {
  const auto found = tables_.find(name);
  return found == tables_.end() ? Value::Absent : found->second.value;
}

bool DataFileReader::tableHasRows(const std::string& name) const {
  const auto found = tables_.find(name);
  return found != tables_.end() && found->second.value == Value::Array && found->second.hasRows;
}

bool DataFileReader::forEachRow(const std::string& name, const std::function<bool(const DataRow*)>& row) {
  if (!tableHasRows(name)) return true;
  DataFileWalker walker(*this, name, &row);
  const bool parsed = Json::sax_parse(text_, &walker);
  return !walker.stopped() && (parsed || walker.finished());
}

}  // namespace velmor::userdict
