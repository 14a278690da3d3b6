#include "userdict/DocxText.h"

#include <zip.h>

#include <deque>
#include <memory>
#include <pugixml.hpp>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "shared/text/StringConvert.h"
#include "userdict/TamilText.h"

namespace velmor::userdict {
namespace {

const char kMainPart[] = "word/document.xml";

// The WordprocessingML namespace (transitional and strict forms), matched by
// its URI whatever prefix the document binds it to.
constexpr std::string_view kWordNamespaces[] = {
    "http://schemas.openxmlformats.org/wordprocessingml/2006/main",
    "http://purl.oclc.org/ooxml/wordprocessingml/main",
};

std::string_view localName(const pugi::xml_node& node) {
  const std::string_view name = node.name();
  const size_t colon = name.rfind(':');
  return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

std::string_view prefixOf(const pugi::xml_node& node) {
  const std::string_view name = node.name();
  const size_t colon = name.rfind(':');
  return colon == std::string_view::npos ? std::string_view() : name.substr(0, colon);
}

// The namespace declarations in scope during a walk of the document: each
// prefix ("" for the default namespace) with the URIs bound to it, innermost
// last, so that resolving a prefix costs the same at any depth.
class NamespaceScopes {
 public:
  // Takes the declarations of an element being entered.
  void enter(const pugi::xml_node& element) {
    size_t declared = 0;
    for (const pugi::xml_attribute& attribute : element.attributes()) {
      const std::string_view name = attribute.name();
      if (name == "xmlns") {
        m_bindings[""].push_back(attribute.value());
      } else if (name.substr(0, 6) == "xmlns:") {
        m_bindings[std::string(name.substr(6))].push_back(attribute.value());
      } else {
        continue;
      }
      m_declared.emplace_back(name == "xmlns" ? std::string() : std::string(name.substr(6)));
      ++declared;
    }
    m_counts.push_back(declared);
  }
  // Drops the declarations of the element being left.
  void leave() {
    for (size_t i = m_counts.back(); i > 0; --i) {
      m_bindings[m_declared.back()].pop_back();
      m_declared.pop_back();
    }
    m_counts.pop_back();
  }
  bool isWordElement(const pugi::xml_node& element) const {
    const auto found = m_bindings.find(std::string(prefixOf(element)));
    if (found == m_bindings.end() || found->second.empty()) return false;
    const std::string_view uri = found->second.back();
    for (const std::string_view word : kWordNamespaces)
      if (uri == word) return true;
    return false;
  }

 private:
  std::unordered_map<std::string, std::vector<std::string_view>> m_bindings;
  std::vector<std::string> m_declared;  // the prefixes declared, in order
  std::vector<size_t> m_counts;         // declarations per open element
};

// Collects the paragraphs' lines in one walk of the document. A paragraph's
// text is that of its own runs; a paragraph inside it (a text box) has a line
// of its own. Lines are given in the order the paragraphs begin, as soon as
// every paragraph before them has ended.
class ParagraphLines {
 public:
  explicit ParagraphLines(std::wstring& text) : m_text(text) {}

  void open() {
    m_open.push_back(m_first + m_pending.size());
    m_pending.emplace_back();
  }
  // Text of the innermost open paragraph; outside any paragraph it is not
  // document text.
  void add(std::string_view piece) {
    if (!m_open.empty()) m_pending[m_open.back() - m_first].text += piece;
  }
  // Ends the innermost paragraph; false once the text is long enough.
  bool close() {
    m_pending[m_open.back() - m_first].closed = true;
    m_open.pop_back();
    while (!m_pending.empty() && m_pending.front().closed) {
      const std::wstring line =
          trimWhitespace(text::utf8ToWstring(m_pending.front().text, text::Utf8Decoding::ByLeadByte));
      m_pending.pop_front();
      ++m_first;
      if (!line.empty()) m_text += line + L"\n";
      if (m_text.size() > kMaxDocxTextCharacters) return false;
    }
    return true;
  }

 private:
  struct Pending {
    std::string text;
    bool closed = false;
  };
  std::wstring& m_text;
  std::deque<Pending> m_pending;  // paragraphs begun and not yet given
  size_t m_first = 0;             // number of the paragraph at m_pending.front()
  std::vector<size_t> m_open;     // numbers of the open paragraphs, innermost last
};

// Text of the document's paragraphs, walking the tree once without recursion
// (the nesting depth is the document's to choose).
std::wstring paragraphText(const pugi::xml_document& document) {
  std::wstring text;
  ParagraphLines lines(text);
  NamespaceScopes scopes;
  const auto enter = [&](const pugi::xml_node& node) {
    if (node.type() != pugi::node_element) return;
    scopes.enter(node);
    if (!scopes.isWordElement(node)) return;
    const std::string_view name = localName(node);
    if (name == "p") {
      lines.open();
    } else if (name == "t") {
      lines.add(node.text().get());
    } else if ((name == "tab" || name == "br" || name == "cr") && localName(node.parent()) == "r") {
      lines.add(" ");
    }
  };
  // False once the text is long enough.
  const auto leave = [&](const pugi::xml_node& node) {
    if (node.type() != pugi::node_element) return true;
    const bool paragraph = scopes.isWordElement(node) && localName(node) == "p";
    scopes.leave();
    return !paragraph || lines.close();
  };

  pugi::xml_node node = document.first_child();
  while (node) {
    enter(node);
    if (node.first_child()) {
      node = node.first_child();
      continue;
    }
    // Leave the node and every ancestor it is the last child of.
    while (node) {
      if (!leave(node)) return text;
      if (node.next_sibling()) {
        node = node.next_sibling();
        break;
      }
      node = node.parent();
      if (node == document) node = pugi::xml_node();
    }
  }
  return text;
}

struct ArchiveCloser {
  void operator()(zip_t* archive) const { zip_discard(archive); }
};
struct EntryCloser {
  void operator()(zip_file_t* entry) const { zip_fclose(entry); }
};

// The main part's bytes, read at most up to the cap.
std::optional<std::string> extractMainPart(const std::string& bytes, std::string* error) {
  zip_error_t zipError;
  zip_error_init(&zipError);
  zip_source_t* source = bytes.empty() ? nullptr : zip_source_buffer_create(bytes.data(), bytes.size(), 0, &zipError);
  std::unique_ptr<zip_t, ArchiveCloser> archive(source ? zip_open_from_source(source, ZIP_RDONLY, &zipError) : nullptr);
  zip_error_fini(&zipError);
  if (!archive) {
    if (source) zip_source_free(source);
    *error = "Failed to initialize zip reader";
    return std::nullopt;
  }
  std::unique_ptr<zip_file_t, EntryCloser> entry(zip_fopen(archive.get(), kMainPart, 0));
  if (!entry) {
    *error = "Failed to extract word/document.xml";
    return std::nullopt;
  }
  std::string part;
  char buffer[65536];
  while (true) {
    const zip_int64_t read = zip_fread(entry.get(), buffer, sizeof buffer);
    if (read < 0) {
      *error = "Failed to extract word/document.xml";
      return std::nullopt;
    }
    if (read == 0) break;
    if (part.size() + static_cast<std::size_t>(read) > kMaxDocxMainPartBytes) {
      *error = "Failed to extract word/document.xml: the part is larger than 64 MB";
      return std::nullopt;
    }
    part.append(buffer, static_cast<std::size_t>(read));
  }
  return part;
}

}  // namespace

std::optional<std::wstring> docxDocumentText(const std::string& bytes, std::string* error) {
  std::optional<std::string> part = extractMainPart(bytes, error);
  if (!part) return std::nullopt;

  pugi::xml_document document;
  // Whitespace-only text is kept: a run may hold nothing but a blank.
  const pugi::xml_parse_result parsed =
      document.load_buffer(part->data(), part->size(), pugi::parse_default | pugi::parse_ws_pcdata);
  part.reset();
  if (!parsed) {
    *error = "Failed to parse the XML";
    return std::nullopt;
  }

  return paragraphText(document);
}

}  // namespace velmor::userdict
