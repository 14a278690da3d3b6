#include "ime/windows/WxCandidateSurface.h"

#include <wx/popupwin.h>
#include <wx/region.h>

#include <algorithm>
#include <cmath>

#include "ime/controller/CandidateWindow.h"
#include "ime/controller/PreferencesManager.h"
#include "ime/windows/CandidateListView.h"
#include "ime/windows/CandidateText.h"
#include "ime/windows/WxScreens.h"

namespace velmor::ime {
namespace {

// The settings the list observes.
bool IsDisplaySetting(std::string_view key) {
  return key == kShowSuggestionsVerticallyKey || key == kCandidateWindowSizeKey || key == kShowUserWordsInColorKey ||
         key == kShowAnnotationsKey;
}

// The rounded rectangle of the list as a region, a band of whole pixels for
// each line of the corners: the window's shape, so the corners outside it
// show what lies beneath.
wxRegion RoundedShape(int width, int height, double radius) {
  const int r = std::min(static_cast<int>(std::lround(radius)), std::min(width, height) / 2);
  wxRegion shape(0, r, width, height - 2 * r);
  for (int line = 0; line < r; ++line) {
    const double dy = r - line - 0.5;
    const int inset = static_cast<int>(std::lround(r - std::sqrt(static_cast<double>(r) * r - dy * dy)));
    shape.Union(inset, line, width - 2 * inset, 1);
    shape.Union(inset, height - 1 - line, width - 2 * inset, 1);
  }
  return shape;
}

}  // namespace

WxCandidateSurface::WxCandidateSurface() = default;

WxCandidateSurface::~WxCandidateSurface() {
  settings_.reset();
  if (popup_) popup_->Destroy();
}

void WxCandidateSurface::attach(CandidateWindow& window, PreferencesManager& preferences) {
  model_ = &window;
  preferences_ = &preferences;
  settings_ = preferences.observe([this](std::string_view key) { settingChanged(key); });
}

DisplaySettings WxCandidateSurface::displaySettings() const {
  return preferences_ ? DisplaySettingsOf(*preferences_) : DisplaySettings{};
}

void WxCandidateSurface::makeWindow() {
  if (popup_) return;
  texts_ = std::make_unique<CandidateTextMeasurer>();
  popup_ = new wxPopupWindow(nullptr, wxBORDER_NONE | wxFRAME_SHAPED);
  view_ = new CandidateListView(popup_, *texts_);
  view_->arrowClicked = [this](bool up) {
    if (!model_) return;
    if (up) {
      model_->previousPageTapped();
    } else {
      model_->nextPageTapped();
    }
  };
}

wxWindow* WxCandidateSurface::window() {
  makeWindow();
  return popup_;
}

CandidateListView* WxCandidateSurface::listView() {
  makeWindow();
  return view_;
}

Size WxCandidateSurface::fittingSize(const CandidatePageView& page) {
  makeWindow();
  return LayoutCandidatePage(page, displaySettings(), texts_->function()).size;
}

void WxCandidateSurface::update(const CandidatePageView& page) {
  makeWindow();
  show(page);
}

void WxCandidateSurface::show(const CandidatePageView& page) {
  view_->show(page, displaySettings());
  // An empty page is never on screen (the model hides the window or shows
  // the next page at once): the window keeps its size until that page.
  if (page.candidates.empty()) return;
  const Size layout = view_->layout().size;
  const Size size{std::ceil(layout.width), std::ceil(layout.height)};
  const double radius = view_->layout().cornerRadius;
  if (size == size_ && radius == radius_) return;
  // The window takes the view's size and keeps its top-left corner.
  size_ = size;
  radius_ = radius;
  const int width = std::max(1, static_cast<int>(size.width));
  const int height = std::max(1, static_cast<int>(size.height));
  const Point corner = WxScreens::TopLeftToTopDown(topLeft_);
  popup_->SetSize(std::lround(corner.x), std::lround(corner.y), width, height);
  view_->SetSize(0, 0, width, height);
  popup_->SetShape(RoundedShape(width, height, radius));
  if (model_) model_->windowDidResize();
}

void WxCandidateSurface::setTopLeft(Point topLeft) {
  makeWindow();
  if (placed_ && topLeft == topLeft_) return;
  placed_ = true;
  topLeft_ = topLeft;
  const Point corner = WxScreens::TopLeftToTopDown(topLeft);
  popup_->Move(std::lround(corner.x), std::lround(corner.y));
  if (model_) model_->windowDidMove();
}

void WxCandidateSurface::orderFront() {
  makeWindow();
  shown_ = true;
  popup_->Show();
  popup_->Raise();
}

void WxCandidateSurface::orderOut() {
  shown_ = false;
  if (popup_) popup_->Hide();
}

Rect WxCandidateSurface::frame() const { return {{topLeft_.x, topLeft_.y - size_.height}, size_}; }

void WxCandidateSurface::settingChanged(std::string_view key) {
  // A list on screen follows the new setting at once; a hidden one lays its
  // next page out with it.
  if (!IsDisplaySetting(key) || !view_) return;
  show(view_->page());
}

}  // namespace velmor::ime
