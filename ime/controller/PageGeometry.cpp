/*
 * Lays a page out in two passes. The first measures each candidate as content boxes around its own
 * origin; the second shifts those boxes to their place in the list and adds the paddings, because
 * a horizontal row can be centred only once the tallest one is known. The arrows follow the rows,
 * and the list's size is read off the last edges reached.
 */
#include "ime/controller/PageGeometry.h"

#include <algorithm>

#include "ime/controller/PreferencesManager.h"

namespace velmor::ime {
namespace {

// Values stand in the field order of CandidateSizeMetrics. Each row is the first multiplied by its
// scale, so the word font goes 18, 27, 36; a change to one row needs the same change in the
// others.
constexpr CandidateSizeMetrics kMetrics[] = {
    {1.0, 18, 12, 3, 2, 4, 4, 2, 6, 10, 4},
    {1.5, 27, 18, 4.5, 3, 6, 6, 3, 9, 15, 6},
    {2.0, 36, 24, 6, 4, 8, 8, 4, 12, 20, 8},
};

constexpr double kSeparatorWidth = 1;

struct RowContent {
  CandidateRowLayout layout;  // boxes relative to the content's top-left corner
  Size size;
};

// Takes the styles from `page`, so the caller must fill them in before measuring the first
// candidate. The index counts from 0 and the label from 1: index 0 gives "1.".
RowContent LayoutContent(const Candidate& candidate, int index, bool selected, const DisplaySettings& settings,
                         const CandidateSizeMetrics& m, const CandidatePageLayout& page, const TextMeasurer& measure) {
  RowContent content;
  CandidateRowLayout& row = content.layout;
  row.selected = selected;
  const std::string digits = std::to_string(index + 1) + ".";
  row.number.assign(digits.begin(), digits.end());
  const Size number = measure(row.number, page.numberStyle);
  row.numberBox = {0, m.spaceAboveRowNumber, number.width, number.height};

  const double columnLeft = number.width + m.numberWordSpacing;
  const Size word = measure(candidate.text, page.wordStyle);
  row.wordBox = {columnLeft, 0, word.width, word.height};
  double columnWidth = word.width, columnHeight = word.height;
  if (settings.showAnnotations && !candidate.annotation.empty()) {
    const Size annotation = measure(candidate.annotation, page.annotationStyle);
    // The annotation sits below the word with both gaps added: at scale 1 a word 20 high puts it
    // at 20 + 2 + 3 = 25.
    const double top = word.height + m.wordAnnotationSpacing + m.spaceAboveAnnotation;
    row.annotationBox = Box{columnLeft, top, annotation.width, annotation.height};
    columnWidth = std::max(columnWidth, annotation.width);
    columnHeight = top + annotation.height;
  }
  content.size.width = columnLeft + columnWidth;
  // The number's bottom includes the space above it, so a number reaching lower than the word
  // column sets the height.
  content.size.height = std::max(row.numberBox.bottom(), columnHeight);
  if (settings.direction == CandidatesDirection::horizontal) {
    // The line is part of the content, so the selection background covers it too: at scale 1 a
    // content width of 60 puts it at 64 and grows the width to 65.
    row.separator = Box{content.size.width + m.numberWordSpacing, 0, kSeparatorWidth, content.size.height};
    content.size.width = row.separator->right();
  }
  const bool userWord = candidate.source == CandidateSource::userdb && settings.userWordsInColor;
  // A selected word is white on the accent, a user's word too: orange on the
  // accent colour could hardly be read.
  row.wordColor = selected ? WordColor::White : (userWord ? WordColor::UserWord : WordColor::Primary);
  return content;
}

void Shift(Box& box, double dx, double dy) {
  box.left += dx;
  box.top += dy;
}

// Places a row whose padded box starts at (left, top) of the list.
CandidateRowLayout PlaceRow(RowContent content, const Paddings& pad, double left, double top) {
  CandidateRowLayout row = std::move(content.layout);
  const double x = left + pad.leading, y = top + pad.top;
  Shift(row.numberBox, x, y);
  Shift(row.wordBox, x, y);
  if (row.annotationBox) Shift(*row.annotationBox, x, y);
  if (row.separator) Shift(*row.separator, x, y);
  // The background leaves out the leading and trailing paddings but takes the full height, whereas
  // the row box has all four. At scale 1 in a vertical list, content of 50 by 24 gives a
  // background 50 by 34 at x = 5 and a row 63 wide.
  row.background = {x, top, content.size.width, pad.top + content.size.height + pad.bottom};
  row.row = {left, top, pad.leading + content.size.width + pad.trailing, row.background.height};
  return row;
}

PageArrowLayout PlaceArrow(bool up, bool enabled, const Paddings& pad, double size, double left, double top) {
  PageArrowLayout arrow;
  arrow.up = up;
  arrow.enabled = enabled;
  arrow.image = {left + pad.leading, top + pad.top, size, size};
  arrow.hitArea = {left, top, pad.leading + size + pad.trailing, pad.top + size + pad.bottom};
  return arrow;
}

}  // namespace

// The enum's numeric value is the table index and is not checked, so it must stay within 0 to 2
// and follow the order of the rows.
const CandidateSizeMetrics& MetricsFor(CandidateWindowSize size) { return kMetrics[static_cast<int>(size)]; }

// Braces fill top, bottom, leading, trailing in that order.
Paddings RowPaddings(CandidatesDirection direction, double s) {
  if (direction == CandidatesDirection::vertical) return {5 * s, 5 * s, 5 * s, 8 * s};
  return {7 * s, 7 * s, 2 * s, 5 * s};
}

// In a horizontal list the arrows are stacked, with the small padding on the sides that meet: at
// scale 1 each hit area is 8 + 10 + 2 = 20 high, 40 together.
Paddings ArrowPaddings(CandidatesDirection direction, bool upArrow, double s) {
  if (direction == CandidatesDirection::vertical) return {8 * s, 8 * s, 25 * s, 20 * s};
  return upArrow ? Paddings{8 * s, 2 * s, 3 * s, 10 * s} : Paddings{2 * s, 8 * s, 3 * s, 10 * s};
}

DisplaySettings DisplaySettingsOf(const PreferencesManager& p) {
  return {p.showSuggestionsVertically() ? CandidatesDirection::vertical : CandidatesDirection::horizontal,
          p.candidateWindowSize(), p.showUserWordsInColor(), p.showAnnotations()};
}

CandidatePageLayout LayoutCandidatePage(const CandidatePageView& page, const DisplaySettings& settings,
                                        const TextMeasurer& measure) {
  const CandidateSizeMetrics& m = MetricsFor(settings.size);
  const double s = m.scale;
  CandidatePageLayout layout;
  layout.direction = settings.direction;
  layout.cornerRadius = m.cornerRadius;
  layout.numberStyle = {TextRole::RowNumber, 0};
  layout.wordStyle = {TextRole::Word, m.wordFontSize};
  layout.annotationStyle = {TextRole::Annotation, m.annotationFontSize};

  std::vector<RowContent> contents;
  for (std::size_t i = 0; i < page.candidates.size(); ++i)
    contents.push_back(LayoutContent(page.candidates[i], static_cast<int>(i), static_cast<int>(i) == page.selection,
                                     settings, m, layout, measure));
  // One neighbouring page is enough to show both arrows; the one without a page is laid out
  // disabled.
  const bool arrows = page.hasPrev || page.hasNext;
  const Paddings rowPad = RowPaddings(settings.direction, s);
  const Paddings upPad = ArrowPaddings(settings.direction, true, s);
  const Paddings downPad = ArrowPaddings(settings.direction, false, s);

  if (settings.direction == CandidatesDirection::vertical) {
    double top = 0, width = 0;
    for (RowContent& content : contents) {
      layout.rows.push_back(PlaceRow(std::move(content), rowPad, 0, top));
      top = layout.rows.back().row.bottom();
      width = std::max(width, layout.rows.back().row.width);
    }
    if (arrows) {
      layout.upArrow = PlaceArrow(true, page.hasPrev, upPad, m.arrowSize, 0, top);
      // At scale 1 the up arrow's hit area is 25 + 10 + 20 = 55 wide, so the down arrow starts at
      // 59 and the list is at least 114 wide.
      const double downLeft = layout.upArrow->hitArea.right() + m.verticalArrowSpacing;
      layout.downArrow = PlaceArrow(false, page.hasNext, downPad, m.arrowSize, downLeft, top);
      width = std::max(width, layout.downArrow->hitArea.right());
      top = layout.downArrow->hitArea.bottom();
    }
    layout.size = {width, top};
    return layout;
  }

  // Horizontal: side by side, centred on one line, the indicator last.
  const double indicatorHeight =
      (upPad.top + m.arrowSize + upPad.bottom) + (downPad.top + m.arrowSize + downPad.bottom);
  // The list is as high as its tallest part, the arrows included when shown.
  double height = arrows ? indicatorHeight : 0;
  for (const RowContent& content : contents)
    height = std::max(height, rowPad.top + content.size.height + rowPad.bottom);
  double left = 0;
  for (RowContent& content : contents) {
    const double rowHeight = rowPad.top + content.size.height + rowPad.bottom;
    // The gap goes between rows only, so the first row starts at 0.
    if (!layout.rows.empty()) left += m.horizontalRowSpacing;
    // Centres the row: 34 high in a list 40 high, it starts at 3.
    layout.rows.push_back(PlaceRow(std::move(content), rowPad, left, (height - rowHeight) / 2));
    left = layout.rows.back().row.right();
  }
  if (arrows) {
    if (!layout.rows.empty()) left += m.horizontalRowSpacing;
    const double top = (height - indicatorHeight) / 2;
    layout.upArrow = PlaceArrow(true, page.hasPrev, upPad, m.arrowSize, left, top);
    // Starts exactly where the up arrow's hit area ends, so no click between the two is lost.
    layout.downArrow = PlaceArrow(false, page.hasNext, downPad, m.arrowSize, left, layout.upArrow->hitArea.bottom());
    left = layout.upArrow->hitArea.right();
  }
  layout.size = {left, height};
  return layout;
}

// The result points into `layout` and is valid only as long as that object lives unchanged. A
// click on a disabled arrow gives null, like a click beside both.
const PageArrowLayout* EnabledArrowAt(const CandidatePageLayout& layout, double x, double y) {
  for (const auto* arrow : {&layout.upArrow, &layout.downArrow})
    if (*arrow && (*arrow)->enabled && (*arrow)->hitArea.contains(x, y)) return &**arrow;
  return nullptr;
}

}  // namespace velmor::ime
