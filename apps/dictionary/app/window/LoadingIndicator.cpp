/*
 * Draws a turning wheel while its timer runs and a blank patch otherwise. Each tick moves m_step
 * on by one dot and asks for a repaint, and OnPaint() derives the whole picture from that step.
 * The timer's state is the only on/off switch, so Start() and Stop() do not hide or show the
 * window.
 */
#include "apps/dictionary/app/window/LoadingIndicator.h"

#include <wx/dcbuffer.h>
#include <wx/graphics.h>
#include <wx/settings.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

namespace velmor::dictapp {
namespace {

constexpr int kDots = 8;
constexpr int kStepMs = 100;  // a turn in 0.8 s
constexpr int kSizeDip = 16;  // the size of GTK's spinner

}  // namespace

LoadingIndicator::LoadingIndicator(wxWindow* parent, wxWindowID id)
    : wxWindow(parent, id, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE), m_timer(this) {
  // wxAutoBufferedPaintDC requires this style; OnPaint() therefore has to fill the background
  // itself.
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  Bind(wxEVT_PAINT, &LoadingIndicator::OnPaint, this);
  Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
    m_step = (m_step + 1) % kDots;
    Refresh();
  });
}

void LoadingIndicator::Start() {
  // Starting a running timer again would restart its interval and hold up the next step.
  if (!m_timer.IsRunning()) m_timer.Start(kStepMs);
}

void LoadingIndicator::Stop() {
  m_timer.Stop();
  // The repaint wipes the last dots, as OnPaint() stops after the background once the timer is
  // off.
  Refresh();
}

wxSize LoadingIndicator::DoGetBestClientSize() const { return FromDIP(wxSize(kSizeDip, kSizeDip)); }

// Eight dots on a circle in the text colour, the one at the current step
// solid and those behind it fading, as a wheel turning clockwise.
void LoadingIndicator::OnPaint(wxPaintEvent&) {
  wxAutoBufferedPaintDC dc(this);
  dc.SetBackground(wxBrush(GetParent()->GetBackgroundColour()));
  dc.Clear();
  if (!m_timer.IsRunning()) return;
  std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::Create(dc));
  if (!gc) return;
  const wxSize size = GetClientSize();
  const double side = std::min(size.x, size.y);
  // `dot` is a radius: with a side of 16 it is 2 and the circle's radius 6, so the outer edges
  // just touch the border.
  const double dot = side / 8.0, radius = side / 2.0 - dot;
  const wxColour text = wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT);
  gc->SetPen(*wxTRANSPARENT_PEN);
  for (int i = 0; i < kDots; ++i) {
    // Adding kDots keeps the remainder from going negative: step 1 and dot 3 give 6.
    const int behind = (m_step - i + kDots) % kDots;
    // Falls from 255 at the current dot to 55 at the seventh behind it.
    const auto alpha = static_cast<unsigned char>(255 - behind * 200 / (kDots - 1));
    gc->SetBrush(wxBrush(wxColour(text.Red(), text.Green(), text.Blue(), alpha)));
    // The quarter turn taken off puts dot 0 at the top; y grows downwards, so rising angles run
    // clockwise.
    const double angle = 2 * std::numbers::pi * i / kDots - std::numbers::pi / 2;
    const double x = size.x / 2.0 + radius * std::cos(angle), y = size.y / 2.0 + radius * std::sin(angle);
    gc->DrawEllipse(x - dot, y - dot, 2 * dot, 2 * dot);
  }
}

}  // namespace velmor::dictapp
