// The text of a Word (.docx) document held in memory: its paragraphs, one a
// line, read from the main part "word/document.xml".
#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace velmor::userdict {

// The main part may inflate to at most this many bytes; a larger one is
// refused rather than filling memory.
inline constexpr std::size_t kMaxDocxMainPartBytes = std::size_t{64} * 1024 * 1024;

// The document's text stops after the paragraph that takes it past this many
// characters.
inline constexpr std::size_t kMaxDocxTextCharacters = 50000;

// The text of the document's paragraphs, each trimmed and ended by a line
// feed; empty paragraphs are left out. The runs of a paragraph are joined as
// they are (a word split over two runs stays one word); a tab or a line break
// inside a run counts as a blank. A paragraph inside another (the text of a
// text box) has a line of its own, after the line of the paragraph it stands
// in. Elements are recognised by the WordprocessingML namespace, whatever
// prefix the document gives it. The document is read in one pass: the time
// grows with its size, however deep its elements nest.
// Nothing, with the reason in *error, when the bytes are not a zip archive,
// the main part is missing, too large or damaged, or is not XML.
std::optional<std::wstring> docxDocumentText(const std::string& bytes, std::string* error);

}  // namespace velmor::userdict
