// The candidate window on the desktop: a borderless popup (on X11 an
// override-redirect window: never focused, above the other windows, placed
// exactly where it is put) with rounded corners, holding the list view and
// sized exactly to the page geometry's fitting size. It redraws when one of
// the display settings changes and reports moves, resizes and page-arrow
// clicks to the candidate window's model.
#pragma once

#include <memory>
#include <string_view>

#include "ime/controller/CandidateSurface.h"
#include "ime/controller/Observers.h"
#include "ime/controller/PageGeometry.h"

class wxPopupWindow;
class wxWindow;

namespace velmor::ime {

class CandidateListView;
class CandidateTextMeasurer;
class CandidateWindow;
class PreferencesManager;
struct TextLine;

class WxCandidateSurface final : public CandidateSurface {
 public:
  WxCandidateSurface();
  ~WxCandidateSurface() override;
  WxCandidateSurface(const WxCandidateSurface&) = delete;
  WxCandidateSurface& operator=(const WxCandidateSurface&) = delete;

  // The model the window reports to and the settings its view observes.
  void attach(CandidateWindow& window, PreferencesManager& preferences);

  Size fittingSize(const CandidatePageView& page) override;
  void update(const CandidatePageView& page) override;
  void setTopLeft(Point topLeft) override;
  void orderFront() override;
  void orderOut() override;
  Rect frame() const override;

  // The display settings the list is drawn with now.
  DisplaySettings displaySettings() const;
  // Makes the list's fonts ready (finding and loading them takes a good part
  // of the first page's time), without the window itself.
  void prepareTexts();
  // The toolkit's window and the list view in it (made at first use).
  wxWindow* window();
  CandidateListView* listView();
  CandidateTextMeasurer& texts() { return *m_texts; }
  // A line of `text` in a document (CandidateTextMeasurer::documentLine).
  TextLine documentLine(std::u16string_view text);

 private:
  void makeTexts();
  void makeWindow();
  void show(const CandidatePageView& page);
  void settingChanged(std::string_view key);

  std::unique_ptr<CandidateTextMeasurer> m_texts;
  wxPopupWindow* m_popup = nullptr;
  CandidateListView* m_view = nullptr;
  CandidateWindow* m_model = nullptr;
  const PreferencesManager* m_preferences = nullptr;
  Subscription m_settings;
  Point m_topLeft;  // the controller's coordinates
  bool m_placed = false;
  Size m_size;  // the list's fitting size, in whole pixels
  double m_radius = 0;
  bool m_shown = false;
};

}  // namespace velmor::ime
