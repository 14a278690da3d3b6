/*
 * Cuts text into cells, counts the rows they fill and formats the status line, keeping no state
 * between calls.
 */
#include "apps/palette/model/GridCells.h"

namespace velmor::palette {

bool isVariationSelector(char32_t codePoint) {
  return (codePoint >= 0xFE00 && codePoint <= 0xFE0F) || (codePoint >= 0xE0100 && codePoint <= 0xE01EF);
}

std::vector<UnicodeString> SplitIntoCells(const UnicodeString& characters) {
  const std::u32string& text = characters.codePoints();
  std::vector<UnicodeString> cells;
  for (std::size_t i = 0; i < text.size();) {
    // A selector at the very start has no character before it, so it becomes the first code point
    // of a cell.
    const std::size_t length = i + 1 < text.size() && isVariationSelector(text[i + 1]) ? 2 : 1;
    cells.push_back(UnicodeString(text.substr(i, length)));
    i += length;
  }
  return cells;
}

int RowsNeeded(std::size_t cells, int columns) {
  if (columns <= 0) return 0;
  // Rounds up: 9 cells in 4 columns give (9 + 3) / 4 = 3 rows.
  return static_cast<int>((cells + static_cast<std::size_t>(columns) - 1) / static_cast<std::size_t>(columns));
}

wxString CharacterStatusText(char32_t codePoint, const wxString& name) {
  return wxString::Format("U+%04X : %s", static_cast<unsigned>(codePoint), name);
}

}  // namespace velmor::palette
