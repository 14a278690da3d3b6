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
      m_texts(texts) {
  // Painted whole each time, without erasing first.
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  Bind(wxEVT_PAINT, &CandidateListView::onPaint, this);
  Bind(wxEVT_LEFT_DOWN, &CandidateListView::onLeftDown, this);
}

void CandidateListView::show(const CandidatePageView& page, const DisplaySettings& settings) {
  m_page = page;
  m_settings = settings;
  m_layout = LayoutCandidatePage(m_page, m_settings, m_texts.function());
  Refresh();
}

void CandidateListView::render(wxGraphicsContext& context) {
  PaintCandidatePage(context, m_page, m_layout, ColoursFor(m_page.theme), m_texts);
}

void CandidateListView::onPaint(wxPaintEvent&) {
  // GTK draws windows into a buffer of its own: the page replaces the last
  // one without flicker.
  wxPaintDC dc(this);
  const ThemeColours colours = ColoursFor(m_page.theme);
  // The corners outside the rounded list are cut off by the window's shape.
  dc.SetBackground(wxBrush(colours.background));
  dc.Clear();
  std::unique_ptr<wxGraphicsContext> context(wxGraphicsContext::Create(dc));
  if (context) PaintCandidatePage(*context, m_page, m_layout, colours, m_texts);
}

void CandidateListView::onLeftDown(wxMouseEvent& event) {
  const PageArrowLayout* arrow = EnabledArrowAt(m_layout, event.GetX(), event.GetY());
  if (arrow && arrowClicked) arrowClicked(arrow->up);
}

}  // namespace velmor::ime
