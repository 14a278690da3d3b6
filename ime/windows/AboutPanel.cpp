#include "ime/windows/AboutPanel.h"

#include <wx/dcmemory.h>
#include <wx/graphics.h>

#include <memory>

namespace velmor::ime {
namespace {

constexpr int kIconSize = 64;

// The input method's icon, as the desktop shows it for the engine: the
// letter த in white on a rounded blue square. Drawn here, as the toolkit
// draws no text of an SVG file; without it the About box shows a missing
// image in its place.
wxIcon EngineIcon() {
  wxBitmap bitmap(kIconSize, kIconSize, 32);
  bitmap.UseAlpha();
  {
    wxMemoryDC dc(bitmap);
    const std::unique_ptr<wxGraphicsContext> context(wxGraphicsContext::Create(dc));
    if (!context) return {};
    context->SetCompositionMode(wxCOMPOSITION_SOURCE);
    context->SetBrush(*wxTRANSPARENT_BRUSH);
    context->DrawRectangle(0, 0, kIconSize, kIconSize);
    context->SetCompositionMode(wxCOMPOSITION_OVER);
    context->SetPen(*wxTRANSPARENT_PEN);
    context->SetBrush(wxBrush(wxColour(0x1f, 0x5f, 0x8b)));
    context->DrawRoundedRectangle(2, 2, kIconSize - 4, kIconSize - 4, 12);
    const wxString letter = wxString::FromUTF8("த");
    context->SetFont(wxFont(wxFontInfo(27).FaceName("Noto Sans Tamil")), *wxWHITE);
    double width = 0, height = 0;
    context->GetTextExtent(letter, &width, &height);
    context->DrawText(letter, (kIconSize - width) / 2, (kIconSize - height) / 2);
  }
  wxIcon icon;
  icon.CopyFromBitmap(bitmap);
  return icon;
}

}  // namespace

wxAboutDialogInfo AboutInfo(const std::string& version) {
  wxAboutDialogInfo info;
  info.SetName("Velmor Kivra");
  if (!version.empty()) info.SetVersion(wxString::FromUTF8(version));
  if (const wxIcon icon = EngineIcon(); icon.IsOk()) info.SetIcon(icon);
  return info;
}

void ShowAboutPanel(const std::string& version) { wxAboutBox(AboutInfo(version)); }

}  // namespace velmor::ime
