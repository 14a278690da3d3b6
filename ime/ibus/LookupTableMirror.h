// The candidate window's page also given to IBus's lookup table, for
// sessions where the suite's own window cannot be placed at the caret
// (Wayland): the desktop's IBus panel then shows the same five candidates
// with their numbers. Wraps the real surface and forwards every call to it.
#pragma once

#include <functional>
#include <string>

#include "ime/controller/CandidateSurface.h"

typedef struct _IBusEngine IBusEngine;
typedef struct _IBusLookupTable IBusLookupTable;

namespace velmor::ime::ibus {

// The setting that chooses the path: "on", "off", or "auto" (the default:
// on when the session is a Wayland one).
inline constexpr char kLookupTableSetting[] = "IBUS_LOOKUP_TABLE";

// Whether the lookup table is used, from the setting's value and the
// session's environment (WAYLAND_DISPLAY, XDG_SESSION_TYPE).
bool UseLookupTable(const std::string& setting, const char* waylandDisplay, const char* sessionType);

// The lookup table of one page: its candidates (with their annotations) and
// labels "1" to "5", the cursor on the selection.
IBusLookupTable* PageLookupTable(const CandidatePageView& page);

class LookupTableMirror final : public CandidateSurface {
 public:
  // `engine` gives the engine of the focused context (null: none).
  LookupTableMirror(CandidateSurface& surface, std::function<IBusEngine*()> engine)
      : m_surface(surface), m_engine(std::move(engine)) {}

  Size fittingSize(const CandidatePageView& page) override { return m_surface.fittingSize(page); }
  void update(const CandidatePageView& page) override;
  void setTopLeft(Point topLeft) override { m_surface.setTopLeft(topLeft); }
  void orderFront() override;
  void orderOut() override;
  Rect frame() const override { return m_surface.frame(); }

 private:
  void show();

  CandidateSurface& m_surface;
  std::function<IBusEngine*()> m_engine;
  CandidatePageView m_page;
  bool m_shown = false;
};

}  // namespace velmor::ime::ibus
