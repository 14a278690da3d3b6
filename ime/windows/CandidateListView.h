// The candidate list view: one page laid out by the page geometry with the
// display settings and drawn in the page's theme. A click on an enabled page
// arrow is reported; a click anywhere else does nothing.
#pragma once

#include <wx/window.h>

#include <functional>

#include "ime/controller/Candidate.h"
#include "ime/controller/PageGeometry.h"

class wxGraphicsContext;

namespace velmor::ime {

class CandidateTextMeasurer;

class CandidateListView : public wxWindow {
 public:
  CandidateListView(wxWindow* parent, CandidateTextMeasurer& texts);

  // Lays the page out and redraws; the view's owner sizes it to layout().size.
  void show(const CandidatePageView& page, const DisplaySettings& settings);
  const CandidatePageView& page() const { return m_page; }
  const DisplaySettings& settings() const { return m_settings; }
  const CandidatePageLayout& layout() const { return m_layout; }

  // Draws the page as the view shows it (also into a bitmap).
  void render(wxGraphicsContext& context);

  // An enabled arrow was clicked: the up arrow (previous page) or the down arrow.
  std::function<void(bool up)> arrowClicked;

 private:
  void onPaint(wxPaintEvent& event);
  void onLeftDown(wxMouseEvent& event);

  CandidateTextMeasurer& m_texts;
  CandidatePageView m_page;
  DisplaySettings m_settings;
  CandidatePageLayout m_layout;
};

}  // namespace velmor::ime
