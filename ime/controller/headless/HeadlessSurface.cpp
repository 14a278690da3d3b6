/*
 * Simulates the candidate window's geometry. update stores the page, lays it out and resizes the
 * frame, setTopLeft moves it, and both tell the attached model only when something changed. Layout
 * uses the attached preferences, read afresh each time, or default settings before attach. The y
 * axis of the frame points up, so its origin is the bottom-left corner.
 */
#include "ime/controller/headless/HeadlessSurface.h"

#include "ime/controller/CandidateWindow.h"
#include "ime/controller/GraphemeCount.h"
#include "ime/controller/PreferencesManager.h"

namespace velmor::ime::headless {

Size MeasureForTests(std::u16string_view text, const TextStyle& style) {
  // Two graphemes at 10 points measure 2 * 10 * 0.6 = 12 wide and 12.5 high; a style without a
  // size counts as 13 points.
  const double points = style.pointSize > 0 ? style.pointSize : 13;
  return {static_cast<double>(GraphemeCount(text)) * points * 0.6, points * 1.25};
}

void HeadlessSurface::attach(CandidateWindow& window, const PreferencesManager& preferences) {
  m_window = &window;
  m_preferences = &preferences;
}

CandidatePageLayout HeadlessSurface::layout() const {
  const DisplaySettings settings = m_preferences ? DisplaySettingsOf(*m_preferences) : DisplaySettings{};
  return LayoutCandidatePage(m_page, settings, m_measure);
}

Size HeadlessSurface::fittingSize(const CandidatePageView& page) {
  m_calls.push_back("fittingSize");
  // Measures the given page only; the stored page and the frame stay as they are.
  const DisplaySettings settings = m_preferences ? DisplaySettingsOf(*m_preferences) : DisplaySettings{};
  return LayoutCandidatePage(page, settings, m_measure).size;
}

void HeadlessSurface::update(const CandidatePageView& page) {
  m_calls.push_back("update");
  m_page = page;
  m_pagesGiven.push_back(page);
  // The window takes the view's size and keeps its top-left corner.
  const Size size = layout().size;
  // The page is already stored, so a page of equal size is still shown, just without a resize
  // report.
  if (size == m_frame.size) return;
  const double top = m_frame.maxY();
  m_frame.size = size;
  // With the top at 500, shrinking from 100 to 60 high moves the origin from 400 to 440. The frame
  // is complete before the model is told, so it reads the new one if it asks.
  m_frame.origin.y = top - size.height;
  if (m_window) m_window->windowDidResize();
}

void HeadlessSurface::setTopLeft(Point topLeft) {
  m_calls.push_back("setTopLeft");
  const Point old{m_frame.minX(), m_frame.maxY()};
  m_frame.origin = {topLeft.x, topLeft.y - m_frame.size.height};
  // Putting the window where it already is reports no move.
  if (m_window && !(old == topLeft)) m_window->windowDidMove();
}

void HeadlessSurface::click(double x, double y) {
  const CandidatePageLayout current = layout();
  const PageArrowLayout* arrow = EnabledArrowAt(current, x, y);
  // A click that hits no enabled arrow, or comes before attach, does nothing.
  if (!arrow || !m_window) return;
  if (arrow->up) {
    m_window->previousPageTapped();
  } else {
    m_window->nextPageTapped();
  }
}

}  // namespace velmor::ime::headless
