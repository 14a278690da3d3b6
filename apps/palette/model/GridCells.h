// How a category's characters become grid cells: one code point per cell,
// joined by the variation selector right after it.
#pragma once

#include <cstddef>
#include <vector>

#include "apps/palette/model/UnicodeString.h"

namespace velmor::palette {

// U+FE00..U+FE0F and U+E0100..U+E01EF.
bool isVariationSelector(char32_t codePoint);

// The cells in display order. A code point starts a cell; when the code
// point after it is a variation selector, the cell takes both. Only that one
// code point is tested, so a second selector starts a cell of its own.
std::vector<UnicodeString> SplitIntoCells(const UnicodeString& characters);

// Grid rows for `cells` cells in rows of `columns`: 0 for no cells.
int RowsNeeded(std::size_t cells, int columns);

// The text of the status bar for a cell whose first code point is
// `codePoint`: "U+%04X : %s" (upper-case hexadecimal, at least four digits)
// with the character's name.
wxString CharacterStatusText(char32_t codePoint, const wxString& name);

}  // namespace velmor::palette
