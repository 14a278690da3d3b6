// The candidate surface the controller drives, with a call when candidates
// are first brought to the front: the engine holds back work that can wait
// until then (the daily usage report's request). Forwards every call to the
// surface it wraps.
#pragma once

#include <functional>
#include <utility>

#include "ime/controller/CandidateSurface.h"

namespace velmor::ime::ibus {

class ShownSurface final : public CandidateSurface {
 public:
  // `firstShown` runs once, after the first orderFront has been forwarded.
  ShownSurface(CandidateSurface& surface, std::function<void()> firstShown)
      : m_surface(surface), m_firstShown(std::move(firstShown)) {}

  Size fittingSize(const CandidatePageView& page) override { return m_surface.fittingSize(page); }
  void update(const CandidatePageView& page) override { m_surface.update(page); }
  void setTopLeft(Point topLeft) override { m_surface.setTopLeft(topLeft); }
  void orderFront() override {
    m_surface.orderFront();
    if (auto firstShown = std::exchange(m_firstShown, nullptr)) firstShown();
  }
  void orderOut() override { m_surface.orderOut(); }
  Rect frame() const override { return m_surface.frame(); }

 private:
  CandidateSurface& m_surface;
  std::function<void()> m_firstShown;
};

}  // namespace velmor::ime::ibus
