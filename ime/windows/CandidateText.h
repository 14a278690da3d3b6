// The texts of the candidate list: the font of each text style and a
// measurer over those fonts for the page geometry.
//
// The list's sizes are screen points, one pixel each at the desktop's
// standard 96 dots per inch; a font of n points there is n x 0.75
// typographic points, which is what the toolkit's fonts are sized in.
#pragma once

#include <wx/font.h>
#include <wx/string.h>

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "ime/controller/PageGeometry.h"

class wxGraphicsContext;
class wxMemoryDC;
class wxBitmap;

namespace velmor::ime {

// The family the words are written in; the suite's fontconfig aliases map
// it to an installed Tamil font.
inline constexpr char kWordFontFamily[] = "Tamil Sangam MN";
// The headline style's size (the row numbers).
inline constexpr double kHeadlinePoints = 13;
inline constexpr double kTypographicPointsPerScreenPoint = 0.75;

// A font of the system's family, or of `family`, `screenPoints` high.
wxFont ScreenFont(double screenPoints, bool bold = false, const char* family = nullptr);
// The font of a text style: the headline style (bold system font of 13
// points) for row numbers, "Tamil Sangam MN" for words, the regular system
// font for annotations, at the style's size.
wxFont FontFor(const TextStyle& style);

wxString ToWx(std::u16string_view text);

// A line of text: its height, and the part of it below the baseline.
struct TextLine {
  double height = 0;
  double descent = 0;
};

// Measures texts as the list draws them (width and line height, in screen
// points). Keeps its fonts, and the sizes of recent texts: a page is
// measured for its fitting size and again when it is shown.
class CandidateTextMeasurer {
 public:
  CandidateTextMeasurer();
  ~CandidateTextMeasurer();
  CandidateTextMeasurer(const CandidateTextMeasurer&) = delete;
  CandidateTextMeasurer& operator=(const CandidateTextMeasurer&) = delete;

  Size measure(std::u16string_view text, const TextStyle& style);
  // This measurer as the page geometry's callback (valid while it lives).
  TextMeasurer function() {
    return [this](std::u16string_view text, const TextStyle& style) { return measure(text, style); };
  }
  // The font of a style, made once.
  const wxFont& font(const TextStyle& style);
  // A line of `text` as a document is likely to show it: in the desktop's
  // font (its Tamil letters from the Tamil font the desktop falls back to,
  // as in a document), at the desktop's size or the list's regular word size
  // where that is larger (a document seldom writes Tamil larger). For an
  // application that tells where its text view is, or where the baseline of
  // its text is, but not how tall its line is.
  TextLine documentLine(std::u16string_view text);

 private:
  struct Extent {
    Size size;
    double descent = 0;
  };
  // The text's size and descent in the style, remembered.
  const Extent& extent(std::u16string_view text, const TextStyle& style);

  static constexpr std::size_t kRememberedTexts = 256;
  std::unique_ptr<wxBitmap> m_bitmap;
  std::unique_ptr<wxMemoryDC> m_dc;
  std::unique_ptr<wxGraphicsContext> m_context;
  std::map<std::pair<int, double>, wxFont> m_fonts;
  std::unordered_map<std::u16string, Extent> m_extents;
};

}  // namespace velmor::ime
