/*
 * Builds the palette's fixed list of categories, each a title with a string of the characters to
 * show. Most strings are expanded from ranges of code points; the common symbols come from a
 * hand-ordered array. Nothing is read from outside, so each call gives the same list.
 */
#include "apps/palette/model/CategoryLoader.h"

#include <initializer_list>
#include <iterator>
#include <utility>

namespace velmor::palette {

namespace {

// Inclusive ranges of code points, in display order.
using Ranges = std::initializer_list<std::pair<char32_t, char32_t>>;

// Both ends belong to a range: {0x0BBE, 0x0BC2} gives five characters, and a single one is written
// with equal ends. The order of the ranges is kept.
UnicodeString FromRanges(Ranges ranges) {
  std::u32string text;
  for (const auto& [first, last] : ranges)
    for (char32_t c = first; c <= last; ++c) text.push_back(c);
  return UnicodeString(std::move(text));
}

// Acts on the character just before it, so in the table it must stay directly behind its symbol
// when entries are moved.
constexpr char32_t kText = 0xFE0E;  // text-presentation selector

// Ten cells to a grid row; a symbol drawn as an emoji by default is
// followed by the text-presentation selector, in the same cell.
const char32_t kCommonSymbols[] = {
    0x20AC, 0x00A5, 0x00A2, 0x00A3, 0x20A8, 0x20B9, 0x0E3F, 0x201C, 0x201D, 0x2018,          //
    0x2019, 0x00AE, 0x00A9, 0x2192, 0x261B, 0x261E, 0x2794, 0x279C, 0x2799, 0x27A1, kText,   //
    0x261A, 0x261C, 0x2B05, kText,  0x25E6, 0x25CF, 0x25CE, 0x25C9, 0x29BF, 0x25A0, 0x25A1,  //
    0x2610, 0x2611, kText,  0x2612, 0x25B6, kText,  0x25C0, kText,  0x25BC, 0x25B2, 0x2605,  //
    0x2606, 0x273F,                                                                          //
    0x2740, 0x2713, 0x2714, kText,  0x2715, 0x2716, kText,  0x2717, 0x2718, 0x2600, kText,   //
    0x263C, 0x2615, kText,                                                                   //
    0x25CC,
};

UnicodeCategory BuiltIn(const char* title, UnicodeString characters) {
  return UnicodeCategory{UnicodeString(title), std::move(characters), false};
}

}  // namespace

std::vector<UnicodeCategory> CategoryLoader::GetDefaultCategories() {
  std::vector<UnicodeCategory> categories;
  // Leaves out gaps such as 0x0BC3 to 0x0BC5, which Unicode does not assign. The five ranges give
  // 5 + 3 + 4 + 1 + 21 = 34 characters.
  categories.push_back(
      BuiltIn("Tamil Signs & Numbers",
              FromRanges({{0x0BBE, 0x0BC2}, {0x0BC6, 0x0BC8}, {0x0BCA, 0x0BCD}, {0x0BD0, 0x0BD0}, {0x0BE6, 0x0BFA}})));
  // The array has no closing zero, so its length must come from begin and end; a string made from
  // the bare pointer would read past it.
  categories.push_back(BuiltIn("Commonly Used Symbols",
                               UnicodeString(std::u32string(std::begin(kCommonSymbols), std::end(kCommonSymbols)))));
  // These code points lie above 0xFFFF, so they need char32_t and would not fit in one 16-bit
  // unit.
  categories.push_back(BuiltIn("Tamil Supplement", FromRanges({{0x11FC0, 0x11FF1}, {0x11FFF, 0x11FFF}})));
  categories.push_back(BuiltIn(
      "Tamili & Brahmi", FromRanges({{0x11000, 0x1104D}, {0x11052, 0x1106F}, {0x11071, 0x11075}, {0x1107F, 0x1107F}})));
  // The block is cut into many short ranges because it has holes, for instance 0x1130D and
  // 0x1130E, which are unassigned. Joining neighbouring ranges would put such code points into the
  // grid.
  categories.push_back(BuiltIn("Grantha", FromRanges({{0x11300, 0x11303},
                                                      {0x11305, 0x1130C},
                                                      {0x1130F, 0x11310},
                                                      {0x11313, 0x11327},
                                                      {0x1132A, 0x11330},
                                                      {0x11332, 0x11333},
                                                      {0x11335, 0x11339},
                                                      {0x1133B, 0x11341},
                                                      {0x11343, 0x11344},
                                                      {0x11347, 0x11348},
                                                      {0x1134B, 0x1134D},
                                                      {0x11350, 0x11350},
                                                      {0x1135D, 0x11363},
                                                      {0x11366, 0x1136C},
                                                      {0x11370, 0x11374}})));
  return categories;
}

}  // namespace velmor::palette
