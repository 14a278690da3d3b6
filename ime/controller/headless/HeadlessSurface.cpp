#include "ime/controller/headless/HeadlessSurface.h"

#include "ime/controller/CandidateWindow.h"
#include "ime/controller/GraphemeCount.h"
#include "ime/controller/PreferencesManager.h"

namespace velmor::ime::headless {

Size MeasureForTests(std::u16string_view text, const TextStyle& style) {
  const double points = style.pointSize > 0 ? style.pointSize : 13;
  return {static_cast<double>(GraphemeCount(text)) * points * 0.6, points * 1.25};
}

void HeadlessSurface::attach(CandidateWindow& window, const PreferencesManager& preferences) {
  window_ = &window;
  preferences_ = &preferences;
}

CandidatePageLayout HeadlessSurface::layout() const {
  const DisplaySettings settings = preferences_ ? DisplaySettingsOf(*preferences_) : DisplaySettings{};
  return LayoutCandidatePage(page_, settings, measure_);
}

Size HeadlessSurface::fittingSize(const CandidatePageView& page) {
  calls_.push_back("fittingSize");
  const DisplaySettings settings = preferences_ ? DisplaySettingsOf(*preferences_) : DisplaySettings{};
  return LayoutCandidatePage(page, settings, measure_).size;
}

void HeadlessSurface::update(const CandidatePageView& page) {
  calls_.push_back("update");
  page_ = page;
  // The window takes the view's size and keeps its top-left corner.
  const Size size = layout().size;
  if (size == frame_.size) return;
  const double top = frame_.maxY();
  frame_.size = size;
  frame_.origin.y = top - size.height;
  if (window_) window_->windowDidResize();
}

void HeadlessSurface::setTopLeft(Point topLeft) {
  calls_.push_back("setTopLeft");
  const Point old{frame_.minX(), frame_.maxY()};
  frame_.origin = {topLeft.x, topLeft.y - frame_.size.height};
  if (window_ && !(old == topLeft)) window_->windowDidMove();
}

void HeadlessSurface::click(double x, double y) {
  const CandidatePageLayout current = layout();
  const PageArrowLayout* arrow = EnabledArrowAt(current, x, y);
  if (!arrow || !window_) return;
  if (arrow->up) {
    window_->previousPageTapped();
  } else {
    window_->nextPageTapped();
  }
}

}  // namespace velmor::ime::headless
