#include "ime/windows/CandidatePainter.h"

#include <wx/brush.h>
#include <wx/graphics.h>

#include <algorithm>
#include <cmath>

#include "ime/windows/CandidateText.h"

namespace velmor::ime {
namespace {

const wxColour& WordColour(WordColor color, const ThemeColours& colours) {
  switch (color) {
    case WordColor::UserWord:
      return colours.userWord;
    case WordColor::White:
      return colours.selectedText;
    case WordColor::Primary:
      break;
  }
  return colours.primary;
}

void Fill(wxGraphicsContext& context, const Box& box, const wxColour& colour) {
  context.SetBrush(wxBrush(colour));
  context.DrawRectangle(box.left, box.top, box.width, box.height);
}

// The arrow image: a triangle pointing up or down, centred in its square.
void PaintArrow(wxGraphicsContext& context, const PageArrowLayout& arrow, const ThemeColours& colours) {
  const Box& box = arrow.image;
  const double left = box.left + box.width * 0.1, right = box.right() - box.width * 0.1;
  const double top = box.top + box.height * 0.2, bottom = box.bottom() - box.height * 0.2;
  const double middle = box.left + box.width / 2;
  wxGraphicsPath path = context.CreatePath();
  if (arrow.up) {
    path.MoveToPoint(left, bottom);
    path.AddLineToPoint(middle, top);
    path.AddLineToPoint(right, bottom);
  } else {
    path.MoveToPoint(left, top);
    path.AddLineToPoint(middle, bottom);
    path.AddLineToPoint(right, top);
  }
  path.CloseSubpath();
  context.SetBrush(wxBrush(arrow.enabled ? colours.primary : colours.disabled));
  context.FillPath(path);
}

}  // namespace

void PaintCandidatePage(wxGraphicsContext& context, const CandidatePageView& page, const CandidatePageLayout& layout,
                        const ThemeColours& colours, CandidateTextMeasurer& texts) {
  context.SetAntialiasMode(wxANTIALIAS_DEFAULT);
  context.SetPen(*wxTRANSPARENT_PEN);
  context.SetBrush(wxBrush(colours.background));
  context.DrawRoundedRectangle(0, 0, layout.size.width, layout.size.height, layout.cornerRadius);

  // Each font is made at a resolution asked for once: setting a wxFont asks
  // the X server for the window's resolution every time (two round trips),
  // up to three times a row, on every key.
  wxRealPoint dpi;
  context.GetDPI(&dpi.x, &dpi.y);
  const auto setFont = [&](const wxFont& font, const wxColour& colour) {
    context.SetFont(context.GetRenderer()->CreateFontAtDPI(font, dpi, colour));
  };
  for (std::size_t i = 0; i < layout.rows.size() && i < page.candidates.size(); ++i) {
    const CandidateRowLayout& row = layout.rows[i];
    const Candidate& candidate = page.candidates[i];
    if (row.selected) Fill(context, row.background, colours.accent);
    setFont(texts.font(layout.numberStyle), colours.secondary);
    context.DrawText(ToWx(row.number), row.numberBox.left, row.numberBox.top);
    setFont(texts.font(layout.wordStyle), WordColour(row.wordColor, colours));
    context.DrawText(ToWx(candidate.text), row.wordBox.left, row.wordBox.top);
    if (row.annotationBox) {
      setFont(texts.font(layout.annotationStyle), colours.secondary);
      context.DrawText(ToWx(candidate.annotation), row.annotationBox->left, row.annotationBox->top);
    }
    if (row.separator) {
      // A crisp line: on whole pixels.
      Box line = *row.separator;
      line.left = std::floor(line.left);
      line.width = std::max(1.0, std::round(line.width));
      Fill(context, line, colours.separator);
    }
  }
  for (const auto* arrow : {&layout.upArrow, &layout.downArrow})
    if (*arrow) PaintArrow(context, **arrow, colours);

  // The border, last: a line one pixel wide on the outermost pixels of the
  // window (the list's size in whole pixels), over a selected row's accent too.
  const double width = std::ceil(layout.size.width), height = std::ceil(layout.size.height);
  // Filled between two rounded rectangles (a stroked line would be moved by
  // half a pixel and blurred over two).
  if (width > 2 && height > 2) {
    wxGraphicsPath border = context.CreatePath();
    border.AddRoundedRectangle(0, 0, width, height, layout.cornerRadius);
    border.AddRoundedRectangle(1, 1, width - 2, height - 2, std::max(0.0, layout.cornerRadius - 1));
    context.SetBrush(wxBrush(colours.border));
    context.FillPath(border, wxODDEVEN_RULE);
  }
}

}  // namespace velmor::ime
