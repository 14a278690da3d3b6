/*
 * Turns pairs of program messages, English and Tamil, into a glossary of short terms. Both sides
 * first go through CleanMessage, which strips markup, accelerator marks and trailing punctuation
 * and refuses whatever still looks like more than plain words; the two term cleaners then apply
 * the limits of their language. MakeGlossary keeps a pair only when both sides pass, and CsvRecord
 * writes a word and its definition as one line.
 */
#include "tools/dictpack/Glossary.h"

#include <stdexcept>

#include "shared/text/StringConvert.h"

namespace velmor::dictpack {
namespace {

constexpr size_t kMaxEnglishWords = 4;
constexpr size_t kMaxTamilWords = 5;
constexpr size_t kMaxLength = 40;  // characters

void replaceAll(std::string& text, const std::string& from, const std::string& to) {
  // The search goes on after the inserted text, so a replacement is not itself replaced:
  // "&amp;amp;" becomes "&amp;".
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
}

bool endsWith(const std::string& text, const std::string& tail) {
  return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

std::string collapseBlanks(const std::string& text) {
  std::string out;
  for (char c : text) {
    const bool blank = c == ' ';
    if (blank && (out.empty() || out.back() == ' ')) continue;
    out += c;
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

size_t wordCount(const std::string& text) {
  size_t words = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != ' ' && (i == 0 || text[i - 1] == ' ')) ++words;
  }
  return words;
}

// Removes "<...>" tags; false for a "<" without its ">".
bool removeTags(std::string& text) {
  for (size_t open = text.find('<'); open != std::string::npos; open = text.find('<', open)) {
    const size_t close = text.find('>', open);
    if (close == std::string::npos) return false;
    text.erase(open, close - open + 1);
  }
  return true;
}

// "(_X)" with the blank before it, then every "_" before a letter.
void removeAccelerators(std::string& text) {
  for (size_t at = text.find("(_"); at != std::string::npos; at = text.find("(_", at)) {
    // The mark is exactly four bytes, with ")" at the fourth. In "Open (_O)" it starts at 5, the
    // blank moves the start to 4, and five bytes go, leaving "Open". Anything else after "(_" is
    // stepped over.
    if (at + 3 < text.size() && text[at + 3] == ')') {
      size_t from = at;
      while (from > 0 && text[from - 1] == ' ') --from;
      text.erase(from, at + 4 - from);
      at = from;
    } else {
      at += 2;
    }
  }
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    // "_File" becomes "File". Of a doubled "__" before a letter one stays, and so does a "_" at
    // the end or before a blank; CleanMessage then refuses the message for it.
    if (text[i] == '_' && i + 1 < text.size() && text[i + 1] != ' ' && text[i + 1] != '_') continue;
    out += text[i];
  }
  text = out;
}

}  // namespace

std::optional<std::string> CleanMessage(const std::string& message) {
  std::string text = message;
  if (!removeTags(text)) return std::nullopt;
  // Tags are gone by now, so a decoded "<" is not mistaken for one but refused below. "&amp;"
  // comes last: "&amp;lt;" then ends as "&lt;" instead of being decoded twice.
  for (const auto& [entity, character] : {std::pair<const char*, const char*>{"&lt;", "<"},
                                          {"&gt;", ">"},
                                          {"&quot;", "\""},
                                          {"&apos;", "'"},
                                          {"&#39;", "'"},
                                          {"&amp;", "&"}}) {
    replaceAll(text, entity, character);
  }
  removeAccelerators(text);
  text = collapseBlanks(text);
  // Repeats until no tail fits, since one may uncover another: "Save as: ..." loses the dots and
  // the blank in the first pass, the colon in the second, and ends as "Save as".
  for (bool trimmed = true; trimmed;) {
    trimmed = false;
    for (const char* tail : {"\xE2\x80\xA6", "...", ":", " "}) {
      if (endsWith(text, tail)) {
        text.erase(text.size() - std::string(tail).size());
        trimmed = true;
      }
    }
  }
  const std::string refused = "%{}$\\/=<>@#|[]();\"*+~^`&_!?";
  // Bytes from 0x80 up pass, which lets UTF-8 letters through. Line breaks and tabs fall under the
  // control characters, and an entity not decoded above is refused for its "&".
  for (unsigned char c : text) {
    if (c < 0x20 || c == 0x7F || (c >= '0' && c <= '9') || refused.find(static_cast<char>(c)) != std::string::npos) {
      return std::nullopt;
    }
  }
  if (text.empty() || text.front() == ' ') return std::nullopt;
  return text;
}

std::optional<std::string> CleanEnglishTerm(const std::string& message, bool keepCase) {
  std::optional<std::string> text = CleanMessage(message);
  if (!text) return std::nullopt;
  for (char c : *text) {
    const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    if (!letter && c != ' ' && c != '-' && c != '\'' && c != ',' && c != '.') return std::nullopt;
  }
  const char first = text->front();
  if (!((first >= 'A' && first <= 'Z') || (first >= 'a' && first <= 'z'))) return std::nullopt;
  if (text->back() == '.' || text->back() == ',') return std::nullopt;  // a sentence, not a term
  // Only ASCII is left at this point, so the size in bytes is the number of characters.
  if (wordCount(*text) > kMaxEnglishWords || text->size() > kMaxLength) return std::nullopt;
  if (keepCase) return text;
  // Lower-case every word that is not written in capitals.
  std::string lowered;
  size_t start = 0;
  while (start < text->size()) {
    size_t end = text->find(' ', start);
    if (end == std::string::npos) end = text->size();
    std::string word = text->substr(start, end - start);
    // A single letter does not count as capitals: "USB Device" becomes "USB device", but "A"
    // becomes "a".
    bool capitals = word.size() > 1;
    for (char c : word) capitals = capitals && !(c >= 'a' && c <= 'z');
    if (!capitals) {
      for (char& c : word) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    }
    lowered += (start == 0 ? "" : " ") + word;
    start = end + 1;
  }
  return lowered;
}

std::optional<std::string> CleanTamilTerm(const std::string& message) {
  std::optional<std::string> text = CleanMessage(message);
  if (!text) return std::nullopt;
  std::wstring characters;
  try {
    characters = text::utf8ToWstring(*text);
  } catch (const std::exception&) {
    return std::nullopt;
  }
  bool tamilLetter = false;
  for (wchar_t c : characters) {
    // Vowel signs and digits of the Tamil block are allowed but do not make a term by themselves;
    // at least one letter in this range must occur. The two joiners, 0x200C and 0x200D, are
    // allowed too, as they shape the script.
    if (c >= 0x0B85 && c <= 0x0BB9) tamilLetter = true;
    const bool tamil = c >= 0x0B80 && c <= 0x0BFF;
    if (!tamil && c != L' ' && c != L'-' && c != L',' && c != 0x200C && c != 0x200D) return std::nullopt;
  }
  if (!tamilLetter || characters.back() == L',') return std::nullopt;
  // The length counts code points, so a vowel sign adds to it like a letter.
  if (wordCount(*text) > kMaxTamilWords || characters.size() > kMaxLength) return std::nullopt;
  return text;
}

std::set<std::pair<std::string, std::string>> MakeGlossary(const std::vector<MoPair>& messages, bool keepCase) {
  std::set<std::pair<std::string, std::string>> glossary;
  for (const MoPair& message : messages) {
    const std::optional<std::string> english = CleanEnglishTerm(message.original, keepCase);
    if (!english) continue;
    const std::optional<std::string> tamil = CleanTamilTerm(message.translation);
    // The set drops repeated pairs: without keepCase, "_Open" and "Open..." both give "open" and,
    // with the same Tamil, one entry. Different translations of one term all stay.
    if (tamil) glossary.emplace(*english, *tamil);
  }
  return glossary;
}

std::string CsvRecord(const std::string& word, const std::string& definition) {
  const auto field = [](const std::string& text) {
    // A field is quoted only for a comma in it. Quotes inside are not doubled, so the text must
    // hold none, nor a line break; terms that passed CleanMessage meet this.
    return text.find(',') == std::string::npos ? text : "\"" + text + "\"";
  };
  return field(word) + "," + field(definition);
}

}  // namespace velmor::dictpack
