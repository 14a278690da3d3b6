#include "ime/windows/CandidateListView.h"

#include <wx/dcclient.h>
#include <wx/graphics.h>

#include <memory>

#include "ime/windows/CandidatePainter.h"
#include "ime/windows/CandidateText.h"
#include "ime/windows/ThemeColours.h"

namespace velmor::ime {

CandidateListView::CandidateListView(wxWindow* parent, CandidateTextMeasurer& texts)
    : wxWindow(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE | wxFULL_REPAINT_ON_RESIZE),
      texts_(texts) {
  // Painted whole each time, without erasing first.
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  Bind(wxEVT_PAINT, &CandidateListView::onPaint, this);
  Bind(wxEVT_LEFT_DOWN, &CandidateListView::onLeftDown, this);
}

void CandidateListView::show(const CandidatePageView& page, const DisplaySettings& settings) {
  page_ = page;
  settings_ = settings;
  layout_ = LayoutCandidatePage(page_, settings_, texts_.function());
  Refresh();
}

void CandidateListView::render(wxGraphicsContext& context) {
  PaintCandidatePage(context, page_, layout_, ColoursFor(page_.theme), texts_);
}

void CandidateListView::onPaint(wxPaintEvent&) {
  // GTK draws windows into a buffer of its own: the page replaces the last
  // one without flicker.
  wxPaintDC dc(this);
  const ThemeColours colours = ColoursFor(page_.theme);
  // The corners outside the rounded list are cut off by the window's shape.
  dc.SetBackground(wxBrush(colours.background));
  dc.Clear();
  std::unique_ptr<wxGraphicsContext> context(wxGraphicsContext::Create(dc));
  if (context) PaintCandidatePage(*context, page_, layout_, colours, texts_);
}

void CandidateListView::onLeftDown(wxMouseEvent& event) {
  const PageArrowLayout* arrow = EnabledArrowAt(layout_, event.GetX(), event.GetY());
  if (arrow && arrowClicked) arrowClicked(arrow->up);
}

}  // namespace velmor::ime
