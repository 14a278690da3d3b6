// The layout of one page of the candidate list, as a pure function of the
// page, the display settings and a text-measuring callback: the size the
// window takes, each row with its selection background, number, word,
// annotation and separator, and the page arrows. The GUI front end measures
// text with its fonts and draws what this returns; the headless surface uses
// it with a stand-in measurer.
//
// Boxes are in points from the list's top-left corner, growing rightwards and
// downwards (a layout inside the window, not screen coordinates).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ime/controller/Candidate.h"
#include "ime/controller/Geometry.h"
#include "ime/controller/PreferenceKeys.h"

namespace velmor::ime {

class PreferencesManager;

enum class CandidatesDirection { vertical = 0, horizontal = 1 };

// The sizes of the size table for one CandidateWindowSize, in points.
struct CandidateSizeMetrics {
  double scale;  // multiplies the paddings
  double wordFontSize;
  double annotationFontSize;
  double spaceAboveAnnotation;
  double wordAnnotationSpacing;
  double spaceAboveRowNumber;
  double numberWordSpacing;
  double horizontalRowSpacing;
  double cornerRadius;
  double arrowSize;
  double verticalArrowSpacing;
};
const CandidateSizeMetrics& MetricsFor(CandidateWindowSize size);

struct Paddings {
  double top = 0, bottom = 0, leading = 0, trailing = 0;
};
Paddings RowPaddings(CandidatesDirection direction, double scale);
Paddings ArrowPaddings(CandidatesDirection direction, bool upArrow, double scale);

enum class TextRole {
  RowNumber,   // the toolkit's headline style, secondary label colour
  Word,        // the font "Tamil Sangam MN"
  Annotation,  // the system font, regular, secondary label colour
};
struct TextStyle {
  TextRole role = TextRole::Word;
  double pointSize = 0;  // 0 for the row number: the headline style's own size
};
// The size a text takes in a style.
using TextMeasurer = std::function<Size(std::u16string_view text, const TextStyle& style)>;

struct DisplaySettings {
  CandidatesDirection direction = CandidatesDirection::horizontal;
  CandidateWindowSize size = CandidateWindowSize::Regular;
  bool userWordsInColor = true;
  bool showAnnotations = false;
};
// From the observed settings object ("showSuggestionsVertically",
// "candidateWindowSize", "showUserWordsInColor", "showAnnotations").
DisplaySettings DisplaySettingsOf(const PreferencesManager& preferences);

struct Box {
  double left = 0, top = 0, width = 0, height = 0;
  double right() const { return left + width; }
  double bottom() const { return top + height; }
  bool contains(double x, double y) const { return x >= left && x < right() && y >= top && y < bottom(); }
  friend bool operator==(const Box&, const Box&) = default;
};

enum class WordColor {
  UserWord,  // a user's word, not selected: sRGB (0.8, 0.5, 0.0)
  White,     // a selected word: white on the accent colour, readable in every theme
  Primary,   // any other word: the primary label colour
};

struct CandidateRowLayout {
  Box row;         // the row with its paddings
  Box background;  // the accent colour when selected, clear otherwise
  bool selected = false;
  std::u16string number;  // "1." to "5."
  Box numberBox;
  Box wordBox;
  WordColor wordColor = WordColor::Primary;
  std::optional<Box> annotationBox;
  std::optional<Box> separator;  // a vertical line after the row's content (horizontal lists)
};

struct PageArrowLayout {
  bool up = true;  // "arrowUp" (previous page) or "arrowDown" (next page)
  Box image;       // the template image, tinted
  Box hitArea;     // the image with its paddings
  bool enabled = false;
};

struct CandidatePageLayout {
  Size size;  // the list's exact (fitting) size
  double cornerRadius = 0;
  CandidatesDirection direction = CandidatesDirection::horizontal;
  TextStyle numberStyle, wordStyle, annotationStyle;
  std::vector<CandidateRowLayout> rows;
  std::optional<PageArrowLayout> upArrow, downArrow;  // both present or both absent
};

CandidatePageLayout LayoutCandidatePage(const CandidatePageView& page, const DisplaySettings& settings,
                                        const TextMeasurer& measure);

// The enabled arrow a click at (x, y) of the list hits, if any.
const PageArrowLayout* EnabledArrowAt(const CandidatePageLayout& layout, double x, double y);

}  // namespace velmor::ime
