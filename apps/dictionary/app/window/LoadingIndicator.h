// The small turning wheel beside the search field while a result page is
// looked up or loaded. Drawn by the window itself: GTK's own spinner draws
// an SVG icon, which loads the SVG renderer (about 6 MB) for this one
// picture.
#pragma once

#include <wx/timer.h>
#include <wx/window.h>

namespace velmor::dictapp {

class LoadingIndicator : public wxWindow {
 public:
  LoadingIndicator(wxWindow* parent, wxWindowID id);

  void Start();
  void Stop();
  bool IsRunning() const { return m_timer.IsRunning(); }

 protected:
  wxSize DoGetBestClientSize() const override;

 private:
  void OnPaint(wxPaintEvent& event);

  wxTimer m_timer;
  int m_step = 0;  // the dot drawn darkest
};

}  // namespace velmor::dictapp
