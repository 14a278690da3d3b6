#include "userdict/DocxText.h"

#include <zip.h>

#include <memory>
#include <pugixml.hpp>
#include <string>
#include <string_view>

#include "userdict/TamilText.h"

namespace velmor::userdict {
namespace {

const char kMainPart[] = "word/document.xml";

// The WordprocessingML namespace (transitional and strict forms), matched by
// its URI whatever prefix the document binds it to.
const std::string kWordNamespace =
    "(namespace-uri()='http://schemas.openxmlformats.org/wordprocessingml/2006/main' or "
    "namespace-uri()='http://purl.oclc.org/ooxml/wordprocessingml/main')";

// Every paragraph, in document order.
const std::string kParagraphs = "//*[local-name()='p' and " + kWordNamespace + "]";
// A paragraph's text elements, and the tabs and breaks of its runs.
const std::string kParagraphText =
    ".//*[(local-name()='t' or ((local-name()='tab' or local-name()='br' or local-name()='cr') and "
    "local-name(..)='r')) and " +
    kWordNamespace + "]";

std::string_view localName(const pugi::xml_node& node) {
  const std::string_view name = node.name();
  const size_t colon = name.rfind(':');
  return colon == std::string_view::npos ? name : name.substr(colon + 1);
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

  const pugi::xpath_query paragraphs(kParagraphs.c_str());
  const pugi::xpath_query paragraphText(kParagraphText.c_str());
  std::wstring text;
  for (const pugi::xpath_node& paragraph : document.select_nodes(paragraphs)) {
    std::string joined;
    pugi::xpath_node_set pieces = paragraph.node().select_nodes(paragraphText);
    pieces.sort();
    for (const pugi::xpath_node& piece : pieces) {
      const pugi::xml_node node = piece.node();
      if (localName(node) == "t") {
        joined += node.text().get();
      } else {
        joined += ' ';
      }
    }
    const std::wstring line = trimWhitespace(utf8_to_wstring(joined));
    if (!line.empty()) text += line + L"\n";
    if (text.size() > kMaxDocxTextCharacters) break;
  }
  return text;
}

}  // namespace velmor::userdict
