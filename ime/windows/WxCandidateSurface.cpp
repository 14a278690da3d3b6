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
#include "shared/app/ToolkitDialogs.h"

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
  m_settings.reset();
  if (m_popup) m_popup->Destroy();
}

void WxCandidateSurface::attach(CandidateWindow& window, PreferencesManager& preferences) {
  m_model = &window;
  m_preferences = &preferences;
  m_settings = preferences.observe([this](std::string_view key) { settingChanged(key); });
}

DisplaySettings WxCandidateSurface::displaySettings() const {
  return m_preferences ? DisplaySettingsOf(*m_preferences) : DisplaySettings{};
}

void WxCandidateSurface::makeTexts() {
  if (!m_texts) m_texts = std::make_unique<CandidateTextMeasurer>();
}

void WxCandidateSurface::prepareTexts() {
  if (m_texts) return;
  makeTexts();
  // A page of one word measured in every style of the list loads its fonts.
  CandidatePageView page;
  page.candidates = {{u"தமிழ்", u"tamil", CandidateSource::bundled, 1}};
  const CandidatePageLayout layout = LayoutCandidatePage(page, displaySettings(), m_texts->function());
  m_texts->measure(page.candidates[0].annotation, layout.annotationStyle);
}

void WxCandidateSurface::makeWindow() {
  if (m_popup) return;
  makeTexts();
  m_popup = new wxPopupWindow(nullptr, wxBORDER_NONE | wxFRAME_SHAPED);
  // Not the keyboard's, wherever a window manager or the desktop's focus
  // rules might put it: the keys stay with the text being typed. It keeps
  // the pointer, for its page arrows, and a click in it ends no word.
  app::TakeNoKeyboardFocus(m_popup->GetHandle());
  m_view = new CandidateListView(m_popup, *m_texts);
  m_view->arrowClicked = [this](bool up) {
    if (!m_model) return;
    if (up) {
      m_model->previousPageTapped();
    } else {
      m_model->nextPageTapped();
    }
  };
}

TextLine WxCandidateSurface::documentLine(std::u16string_view text) {
  makeTexts();
  return m_texts->documentLine(text);
}

wxWindow* WxCandidateSurface::window() {
  makeWindow();
  return m_popup;
}

CandidateListView* WxCandidateSurface::listView() {
  makeWindow();
  return m_view;
}

Size WxCandidateSurface::fittingSize(const CandidatePageView& page) {
  makeWindow();
  return LayoutCandidatePage(page, displaySettings(), m_texts->function()).size;
}

void WxCandidateSurface::update(const CandidatePageView& page) {
  makeWindow();
  show(page);
}

void WxCandidateSurface::show(const CandidatePageView& page) {
  m_view->show(page, displaySettings());
  // An empty page is never on screen (the model hides the window or shows
  // the next page at once): the window keeps its size until that page.
  if (page.candidates.empty()) return;
  const Size layout = m_view->layout().size;
  const Size size{std::ceil(layout.width), std::ceil(layout.height)};
  const double radius = m_view->layout().cornerRadius;
  if (size == m_size && radius == m_radius) return;
  // The window takes the view's size and keeps its top-left corner.
  m_size = size;
  m_radius = radius;
  const int width = std::max(1, static_cast<int>(size.width));
  const int height = std::max(1, static_cast<int>(size.height));
  const Point corner = WxScreens::TopLeftToTopDown(m_topLeft);
  m_popup->SetSize(std::lround(corner.x), std::lround(corner.y), width, height);
  m_view->SetSize(0, 0, width, height);
  m_popup->SetShape(RoundedShape(width, height, radius));
  if (m_model) m_model->windowDidResize();
}

void WxCandidateSurface::setTopLeft(Point topLeft) {
  makeWindow();
  if (m_placed && topLeft == m_topLeft) return;
  m_placed = true;
  m_topLeft = topLeft;
  const Point corner = WxScreens::TopLeftToTopDown(topLeft);
  m_popup->Move(std::lround(corner.x), std::lround(corner.y));
  if (m_model) m_model->windowDidMove();
}

void WxCandidateSurface::orderFront() {
  makeWindow();
  m_shown = true;
  m_popup->Show();
  m_popup->Raise();
}

void WxCandidateSurface::orderOut() {
  m_shown = false;
  if (m_popup) m_popup->Hide();
}

Rect WxCandidateSurface::frame() const { return {{m_topLeft.x, m_topLeft.y - m_size.height}, m_size}; }

void WxCandidateSurface::settingChanged(std::string_view key) {
  // A list on screen follows the new setting at once; a hidden one lays its
  // next page out with it.
  if (!IsDisplaySetting(key) || !m_view) return;
  show(m_view->page());
}

}  // namespace velmor::ime
