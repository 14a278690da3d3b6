// The result pages' colours and style sheets, and the frame every page
// shares.
#pragma once

#include <string>

namespace velmor::dictapp {

// Colours of the Dictionaries and Sorkuvai pages.
struct Palette {
  std::wstring background;
  std::wstring text;
  std::wstring accent;
  std::wstring section;

  static Palette For(bool darkMode);
};

// The Dictionaries page's style sheet.
std::wstring DictionariesStyleSheet(const Palette& palette);
// The Sorkuvai page's style sheet.
std::wstring SorkuvaiStyleSheet(const Palette& palette);
// The placeholder's own colours for the appearance ("#rrggbb").
struct PlaceholderColours {
  std::wstring background;
  std::wstring text;
  static PlaceholderColours For(bool darkAppearance);
};
// The placeholder page's one rule (its own colours for the appearance).
std::wstring PlaceholderStyleSheet(bool darkAppearance);

// One page: the head with the two meta elements and the style sheet, then
// the body, without white space between the tags.
std::wstring HtmlDocument(const std::wstring& styleSheet, const std::wstring& body);

}  // namespace velmor::dictapp
