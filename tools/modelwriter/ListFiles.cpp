/*
 * Reads word, pair, triple and shortcut lists from text into a ModelContent. Each reader tells
 * ForEachEntry how many words a line holds; that function splits the lines, converts and checks
 * the fields, and calls back with the words and the optional number. Entries are added as they are
 * read, so when a bad line throws, those before it are already in the content.
 */
#include "tools/modelwriter/ListFiles.h"

#include <charconv>
#include <functional>
#include <optional>
#include <stdexcept>
#include <vector>

#include "shared/text/StringConvert.h"

namespace velmor::modelwriter {

namespace {

// Runs of blanks give no empty fields, which lets ForEachEntry look at the first character of the
// first field unchecked. CR counts as a blank, so CR LF files read the same.
std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> fields;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
    const size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
    if (i > start) fields.push_back(line.substr(start, i - start));
  }
  return fields;
}

// Calls `entry` with the fields of each entry line; `words` is the number of
// word fields, optionally followed by one number.
void ForEachEntry(const std::string& text, size_t words, const char* what,
                  const std::function<void(const std::vector<std::u16string>&, std::optional<uint64_t>)>& entry) {
  size_t lineNumber = 0;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    // The last line may lack its newline.
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(start, end - start);
    start = end + 1;
    // Counted before blank and comment lines are skipped, so the number in a message is the line's
    // place in the text.
    ++lineNumber;
    const auto fields = Fields(line);
    // Only a # that begins the line's first field makes a comment; further on it is part of a
    // field.
    if (fields.empty() || fields[0][0] == '#') continue;
    const auto fail = [&](const std::string& why) {
      throw std::runtime_error(std::string(what) + " line " + std::to_string(lineNumber) + ": " + why);
    };
    // For pairs, two fields are an entry without a number and three are one with it; one or four
    // are refused.
    if (fields.size() < words || fields.size() > words + 1) fail("expected " + std::to_string(words) + " words");
    std::vector<std::u16string> texts;
    for (size_t i = 0; i < words; ++i) {
      try {
        texts.push_back(text::utf8ToUtf16(fields[i]));
      } catch (const std::exception&) {
        fail("not valid UTF-8");
      }
    }
    std::optional<uint64_t> number;
    if (fields.size() == words + 1) {
      uint64_t value = 0;
      const std::string& field = fields[words];
      const auto [ptr, error] = std::from_chars(field.data(), field.data() + field.size(), value);
      // The whole field must be digits that fit 64 bits: "12x", "-1" and a too large number all
      // fail.
      if (error != std::errc() || ptr != field.data() + field.size()) fail("'" + field + "' is not a number");
      number = value;
    }
    entry(texts, number);
  }
}

}  // namespace

void ReadWordList(const std::string& text, uint64_t defaultFrequency, ModelContent& content) {
  // The default stands in only for an absent number; a written 0 stays 0.
  ForEachEntry(text, 1, "word list",
               [&](const auto& w, std::optional<uint64_t> n) { content.addWord(w[0], n.value_or(defaultFrequency)); });
}

void ReadPairList(const std::string& text, ModelContent& content) {
  ForEachEntry(text, 2, "pair list",
               [&](const auto& w, std::optional<uint64_t> n) { content.addPair(w[0], w[1], n.value_or(1)); });
}

void ReadTripleList(const std::string& text, ModelContent& content) {
  ForEachEntry(text, 3, "triple list",
               [&](const auto& w, std::optional<uint64_t> n) { content.addTriple(w[0], w[1], w[2], n.value_or(1)); });
}

void ReadShortcutList(const std::string& text, ModelContent& content) {
  ForEachEntry(text, 2, "shortcut list", [&](const auto& w, std::optional<uint64_t> n) {
    // Checked before the cast to 16 bits, which would turn 65536 into 0.
    if (n && *n > 0xFFFF) throw std::runtime_error("shortcut list: a priority is above 65535");
    content.addShortcut(w[0], w[1], static_cast<uint16_t>(n.value_or(0)));
  });
}

}  // namespace velmor::modelwriter
