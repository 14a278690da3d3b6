// The candidate window without a window: it lays each page out with the
// page geometry and a stand-in text measurer, keeps the frame a real window
// would have (the view's size, its top-left corner where it was put) and
// reports moves and resizes back to the model as a window would.
#pragma once

#include <string>
#include <vector>

#include "ime/controller/CandidateSurface.h"
#include "ime/controller/PageGeometry.h"

namespace velmor::ime {
class CandidateWindow;
class PreferencesManager;
}  // namespace velmor::ime

namespace velmor::ime::headless {

// A measurer for tests and tools: each grapheme cluster is 0.6 of the point
// size wide (the row number's headline style is 13 points), lines 1.25 of it high.
Size MeasureForTests(std::u16string_view text, const TextStyle& style);

class HeadlessSurface final : public CandidateSurface {
 public:
  explicit HeadlessSurface(TextMeasurer measure = MeasureForTests) : m_measure(std::move(measure)) {}

  // The model the surface reports to and the settings its views observe.
  void attach(CandidateWindow& window, const PreferencesManager& preferences);

  Size fittingSize(const CandidatePageView& page) override;
  void update(const CandidatePageView& page) override;
  void setTopLeft(Point topLeft) override;
  void orderFront() override { m_visible = true; }
  void orderOut() override { m_visible = false; }
  Rect frame() const override { return m_frame; }

  bool visible() const { return m_visible; }
  const CandidatePageView& page() const { return m_page; }
  CandidatePageLayout layout() const;
  // A click on the list at (x, y) from its top-left corner, as on the page arrows.
  void click(double x, double y);
  // Calls in order ("fittingSize", "update", "setTopLeft", "orderFront", "orderOut").
  const std::vector<std::string>& calls() const { return m_calls; }
  // Every page given by "update", in order.
  const std::vector<CandidatePageView>& pagesGiven() const { return m_pagesGiven; }

 private:
  TextMeasurer m_measure;
  CandidateWindow* m_window = nullptr;
  const PreferencesManager* m_preferences = nullptr;
  CandidatePageView m_page;
  Rect m_frame;
  bool m_visible = false;
  std::vector<std::string> m_calls;
  std::vector<CandidatePageView> m_pagesGiven;
};

}  // namespace velmor::ime::headless
