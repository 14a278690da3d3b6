#include "ime/windows/ToastWindow.h"

#include <wx/app.h>
#include <wx/dcclient.h>
#include <wx/graphics.h>

#include <cmath>
#include <memory>

#include "ime/windows/CandidateText.h"
#include "ime/windows/WxScreens.h"
#include "shared/app/ToolkitDialogs.h"

namespace velmor::ime {

ToastWindow::ToastWindow(const ToastRequest& request, const ThemeColours& colours)
    : wxPopupWindow(nullptr, wxBORDER_NONE),
      m_message(wxString::FromUTF8(request.message)),
      m_fontSize(request.fontSize),
      m_colours(colours),
      m_durationMs(static_cast<int>(request.duration.count())),
      m_timer(this) {
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  const Rect& frame = request.frame;
  const Point corner = WxScreens::TopLeftToTopDown({frame.minX(), frame.maxY()});
  SetSize(std::lround(corner.x), std::lround(corner.y), std::lround(frame.size.width), std::lround(frame.size.height));
  // The label's frame is given from the window's bottom-left corner upwards.
  const Rect& label = request.labelFrame;
  m_label = wxRect(std::lround(label.minX()), std::lround(frame.size.height - label.maxY()),
                   std::lround(label.size.width), std::lround(label.size.height));
  // Translucent where a compositing manager can show it.
  if (CanSetTransparent()) SetTransparent(static_cast<wxByte>(std::lround(request.backgroundAlpha * 255)));
  // It only tells: it takes neither the keyboard nor, where it lies over
  // the text being typed, the pointer (nor the keys that follow it there).
  app::TakeNoKeyboardFocus(GetHandle());
  app::LetThePointerThrough(GetHandle());
  Bind(wxEVT_PAINT, &ToastWindow::onPaint, this);
  Bind(wxEVT_TIMER, &ToastWindow::onTimer, this);
  Show();
  Raise();
  m_timer.StartOnce(std::max(m_durationMs, 1));
}

void ToastWindow::onPaint(wxPaintEvent&) {
  wxPaintDC dc(this);
  std::unique_ptr<wxGraphicsContext> context(wxGraphicsContext::Create(dc));
  if (!context) return;
  const wxSize size = GetClientSize();
  context->SetBrush(wxBrush(m_colours.background));
  // A thin edge where the desktop draws no shadow around a popup.
  context->SetPen(wxPen(m_colours.separator, 1));
  context->DrawRectangle(0.5, 0.5, size.x - 1, size.y - 1);
  context->SetFont(ScreenFont(m_fontSize), m_colours.primary);
  double width = 0, height = 0;
  context->GetTextExtent(m_message, &width, &height);
  context->Clip(m_label.x, m_label.y, m_label.width, m_label.height);
  context->DrawText(m_message, m_label.x + (m_label.width - width) / 2, m_label.y + (m_label.height - height) / 2);
}

void ToastWindow::onTimer(wxTimerEvent&) {
  Hide();
  // Deleted once this event is done with it.
  wxTheApp->ScheduleForDestruction(this);
}

}  // namespace velmor::ime
