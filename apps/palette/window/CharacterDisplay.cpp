/*
 * Draws the preview of one cell's text. Setting the text or resizing the window only asks for a
 * repaint; the fitting is done anew in Render at each paint, from the current text and area.
 * Render takes its device context and size as arguments, so it can also draw outside a paint
 * event.
 */
#include "apps/palette/window/CharacterDisplay.h"

#include <wx/dcbuffer.h>
#include <wx/settings.h>

#include "apps/palette/model/Layout.h"

namespace velmor::palette {

bool IsDarkMode() { return wxSystemSettings::GetAppearance().IsDark(); }

CharacterDisplay::CharacterDisplay(wxWindow* parent, wxWindowID id)
    : wxWindow(parent, id, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE),
      m_font(48, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, false, "Zemqa Brelquine") {
  // wxAutoBufferedPaintDC needs this style, which also stops the system from erasing the
  // background before each paint.
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  Bind(wxEVT_PAINT, &CharacterDisplay::OnPaint, this);
  Bind(wxEVT_SIZE, &CharacterDisplay::OnSize, this);
}

void CharacterDisplay::SetCharacter(const wxString& text) {
  m_character = text;
  Refresh();
}

wxColour CharacterDisplay::GuideColour(bool dark) {
  return dark ? wxColour(230, 240, 255, 100) : wxColour(0, 0, 255, 255);
}

void CharacterDisplay::Render(wxDC& dc, const wxSize& size) {
  dc.SetBackground(wxBrush(GetBackgroundColour()));
  dc.Clear();
  // The area is already cleared here, so setting an empty text wipes the previous character.
  if (m_character.empty()) return;
  const PreviewPlan plan = PlanPreview(size.x, size.y);
  if (!plan.showsText()) return;

  // Each trial changes m_font and the font of the context, so the measurement is made in the very
  // font that would be drawn.
  const PreviewFit fit = FitPreviewText(plan, [this, &dc](int points) {
    m_font.SetPointSize(points);
    dc.SetFont(m_font);
    wxCoord width = 0, height = 0, descent = 0;
    dc.GetTextExtent(m_character, &width, &height, &descent);
    return TextExtent{width, height, descent};
  });
  // The last size measured may have been one that did not fit.
  m_font.SetPointSize(fit.points);
  dc.SetFont(m_font);
  // Centres the text's extent: a width of 100 in an area of 180 starts at 40, leaving 40 on either
  // side.
  const int x = (size.x - fit.extent.width) / 2;
  const int y = (size.y - fit.extent.height) / 2;
  dc.DrawText(m_character, x, y);

  const GuideLines lines = GuidesFor(x, y, fit.extent);
  dc.SetPen(wxPen(GuideColour(IsDarkMode()), 1, wxPENSTYLE_DOT));
  for (const int lineY : {lines.baseline, lines.top, lines.bottom, lines.inner}) dc.DrawLine(0, lineY, size.x, lineY);
  for (const int lineX : {lines.left, lines.right}) dc.DrawLine(lineX, 0, lineX, size.y);
}

void CharacterDisplay::OnPaint(wxPaintEvent&) {
  wxAutoBufferedPaintDC dc(this);
  Render(dc, GetClientSize());
}

void CharacterDisplay::OnSize(wxSizeEvent& event) {
  // The text size and guides depend on the whole area, so a newly exposed strip is not enough to
  // repaint.
  Refresh();
  event.Skip();
}

}  // namespace velmor::palette
