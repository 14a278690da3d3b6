/*
 * Assembles the style sheets of the result pages from small string helpers and wraps a sheet and a
 * body into a document. The two result sheets start with SharedRules, add rules of their own, and
 * end with the small-screen and scrollbar rules; the placeholder has a single body rule and its
 * own colours. Colours come in through a palette chosen once for light or dark, so the rules
 * themselves do not ask for the mode. The order of the parts matters, because a later CSS rule
 * wins over an equal earlier one.
 */
#include "apps/dictionary/app/model/PageStyles.h"

namespace velmor::dictapp {
namespace {

constexpr wchar_t kHeadingFonts[] = L"'Tamil Sangam MN', 'Kivra Brelquine New', Arial, sans-serif";
constexpr wchar_t kTextFonts[] =
    L"'Tamil Sangam MN', 'Kivra Zorvik New', 'Kivra Brelquine New', 'Times New Roman', serif";

// Joins the parts unchanged: ".definition-text" and "flex: 1" give ".definition-text { flex: 1 }".
// Callers put the semicolons between declarations themselves; the last one needs none.
std::wstring Rule(const std::wstring& selector, const std::wstring& declarations) {
  return selector + L" { " + declarations + L" }";
}

// The rules both pages share before their own: body, h1, the section and its
// heading.
std::wstring SharedRules(const Palette& p) {
  // The font constants are wrapped in std::wstring because two wide character arrays cannot be
  // added with +.
  return Rule(L"body", L"background-color: " + p.background + L"; color: " + p.text +
                           L"; font-family: Arial, sans-serif; line-height: 1.6; margin: 0; padding: 20px; "
                           L"transition: background-color 0.3s, color 0.3s") +
         Rule(L"h1", L"font-family: " + std::wstring(kHeadingFonts) +
                         L"; font-size: 28px; margin-bottom: 20px; border-bottom: 2px solid " + p.accent +
                         L"; padding-bottom: 10px; transition: border-color 0.3s") +
         Rule(L".dictionary-section", L"margin-bottom: 30px; background-color: " + p.section +
                                          L"; border-radius: 8px; padding: 15px; box-shadow: 0 2px 4px "
                                          L"rgba(0,0,0,0.1)") +
         Rule(L".dictionary-name",
              L"font-family: " + std::wstring(kHeadingFonts) + L"; font-size: 20px; color: " + p.accent +
                  L"; margin-bottom: 15px; padding-bottom: 5px; border-bottom: 1px solid " + p.accent);
}

// Must follow the rules it overrides, since a media query adds no weight to a selector. Up to and
// including 600px, h1 goes from 28px to 24px, dictionary names from 20px to 18px, and the text of
// `textSelector` from 16px to 14px.
std::wstring SmallScreenRules(const std::wstring& textSelector) {
  return L"@media (max-width: 600px) { " + Rule(L"body", L"padding: 10px") + Rule(L"h1", L"font-size: 24px") +
         Rule(L".dictionary-name", L"font-size: 18px") + Rule(textSelector, L"font-size: 14px") + L" }";
}

// The thumb's border has the track's colour and so looks like a gap: of the 12px width, 3px on
// each side vanish and 6px stay visible.
std::wstring ScrollbarRules(const Palette& p) {
  return Rule(L"::-webkit-scrollbar", L"width: 12px") +
         Rule(L"::-webkit-scrollbar-track", L"background: " + p.background) +
         Rule(L"::-webkit-scrollbar-thumb",
              L"background-color: " + p.accent + L"; border-radius: 6px; border: 3px solid " + p.background);
}

}  // namespace

// The values are matched to the members by position, so a change to the order of Palette's members
// must be made in both lists here.
Palette Palette::For(bool darkMode) {
  if (darkMode) return {L"#2b2b2b", L"#e0e0e0", L"#D68C45", L"#424242"};
  return {L"white", L"black", L"#C17A3A", L"#f5f5f5"};
}

// In .definition, padding-left has to come after padding, which would reset it to 8px. The number
// is pulled back over that space: 35 - 35 puts it at the left edge, and 25px of width plus a 5px
// margin start the text at 30px, so wrapped lines stay clear of the number.
std::wstring DictionariesStyleSheet(const Palette& p) {
  return SharedRules(p) +
         Rule(L".definition", L"font-family: " + std::wstring(kTextFonts) +
                                  L"; font-size: 16px; margin-bottom: 10px; padding: 8px; border-radius: 5px; "
                                  L"transition: background-color 0.3s; display: flex; padding-left: 35px") +
         Rule(L".definition:hover", L"background-color: rgba(128, 128, 128, 0.1)") +
         Rule(L".definition-number", L"font-weight: bold; color: " + p.accent +
                                         L"; flex-shrink: 0; width: 25px; margin-left: -35px; margin-right: 5px") +
         Rule(L".definition-text", L"flex: 1") + SmallScreenRules(L".definition") + ScrollbarRules(p);
}

// .definition and .definition-number are laid out differently here than in DictionariesStyleSheet,
// so one page cannot use both sheets. The text starts at 10 + 25 + 10 = 45px. The red, blue and
// green are fixed and must stay readable on both palettes' section colours.
std::wstring SorkuvaiStyleSheet(const Palette& p) {
  return SharedRules(p) + Rule(L".meanings-wrap", L"padding: 10px") +
         Rule(L".all-meanings", L"font-family: " + std::wstring(kTextFonts) +
                                    L"; font-size: 16px; line-height: 1.6; text-align: justify") +
         Rule(L".lexicon-entry", L"margin-bottom: 25px; font-family: " + std::wstring(kTextFonts)) +
         Rule(L".entry-header", L"margin-bottom: 15px") +
         Rule(L".tamil-word",
              L"color: #e53935; font-weight: bold; font-size: 20px; font-family: " + std::wstring(kHeadingFonts)) +
         Rule(L".transliteration", L"color: #1976D2; font-style: italic; margin-left: 5px") +
         Rule(L".part-of-speech", L"color: #388E3C; margin-left: 5px") +
         Rule(L".definition", L"display: flex; margin-bottom: 15px; padding-left: 10px") +
         Rule(L".definition-number",
              L"font-weight: bold; color: " + p.accent + L"; flex-shrink: 0; width: 25px; margin-right: 10px") +
         Rule(L".definition-content", L"flex: 1") + Rule(L".tamil-text", L"margin-bottom: 5px") +
         Rule(L".english-text", L"color: #1976D2; font-style: italic; margin-bottom: 8px; padding-left: 15px") +
         Rule(L".example", L"font-style: italic; margin-top: 5px; padding-left: 15px") +
         SmallScreenRules(L".all-meanings") + ScrollbarRules(p);
}

PlaceholderColours PlaceholderColours::For(bool darkAppearance) {
  if (darkAppearance) return {L"#2b2b2b", L"#e0e0e0"};
  return {L"#f0f0f0", L"#333333"};
}

std::wstring PlaceholderStyleSheet(bool darkAppearance) {
  const PlaceholderColours colours = PlaceholderColours::For(darkAppearance);
  // The body fills the window's height (100vh) as a flex box, which is what centres the text
  // vertically as well as horizontally.
  return Rule(L"body", L"background-color: " + colours.background +
                           L"; margin: 0; padding: 0; height: 100vh; display: flex; justify-content: center; "
                           L"align-items: center; font-family: Arial, sans-serif; color: " +
                           colours.text);
}

// Both arguments are inserted as they are, so text from outside must be escaped before it becomes
// part of `body`.
std::wstring HtmlDocument(const std::wstring& styleSheet, const std::wstring& body) {
  return L"<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=UTF-8\">"
         L"<meta name=\"viewport\" content=\"width=device-width, initial-scale=1.0\"><style>" +
         styleSheet + L"</style></head><body>" + body + L"</body></html>";
}

}  // namespace velmor::dictapp
