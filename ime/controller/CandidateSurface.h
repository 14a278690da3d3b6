// The candidate window on screen, as the GUI front end draws it: a floating
// window without focus that hosts the candidate list view (PageGeometry.h
// lays the view out). CandidateWindow, the model, drives it; the front end
// reports back moves, resizes and clicks on the page arrows (see
// CandidateWindow's surface callbacks).
#pragma once

#include "ime/controller/Candidate.h"
#include "ime/controller/Geometry.h"

namespace velmor::ime {

class CandidateSurface {
 public:
  virtual ~CandidateSurface() = default;
  // The fitting size of a separate list view showing `page` with the
  // current display settings; the window itself is not changed.
  virtual Size fittingSize(const CandidatePageView& page) = 0;
  // The hosted list view now shows `page`; the window takes the view's size.
  virtual void update(const CandidatePageView& page) = 0;
  // Moves the window's top-left corner (screen coordinates, y upwards).
  virtual void setTopLeft(Point topLeft) = 0;
  // Brings the window to the front without making it key.
  virtual void orderFront() = 0;
  virtual void orderOut() = 0;
  // The window's frame (screen coordinates, y upwards).
  virtual Rect frame() const = 0;
};

}  // namespace velmor::ime
