/*
 * Turns text styles into toolkit fonts and measures text with them through a graphics context on a
 * one-pixel bitmap, so no window is needed. Both measure and documentLine go through extent, which
 * answers from a cache and asks the toolkit only on a miss. Fonts are kept as long as the measurer
 * lives, while the remembered text sizes are dropped all together once the cache is full.
 */
#include "ime/windows/CandidateText.h"

#include <wx/dcmemory.h>
#include <wx/graphics.h>
#include <wx/settings.h>

#include <algorithm>

#include "shared/text/StringConvert.h"

namespace velmor::ime {

wxFont ScreenFont(double screenPoints, bool bold, const char* family) {
  // Screen points become typographic ones here: 16 gives 16 x 0.75 = 12.
  wxFontInfo info(screenPoints * kTypographicPointsPerScreenPoint);
  if (family) {
    info.FaceName(family);
  } else {
    info.FaceName(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT).GetFaceName());
  }
  if (bold) info.Bold();
  return wxFont(info);
}

wxFont FontFor(const TextStyle& style) {
  switch (style.role) {
    case TextRole::RowNumber:
      // A row number whose style has no size (0) falls back to 13 screen points, 9.75 typographic.
      return ScreenFont(style.pointSize > 0 ? style.pointSize : kHeadlinePoints, true);
    case TextRole::Word:
      return ScreenFont(style.pointSize, false, kWordFontFamily);
    case TextRole::Annotation:
      break;
  }
  return ScreenFont(style.pointSize);
}

wxString ToWx(std::u16string_view text) { return wxString::FromUTF8(text::utf16ToUtf8Lenient(text)); }

CandidateTextMeasurer::CandidateTextMeasurer()
    : m_bitmap(std::make_unique<wxBitmap>(1, 1)), m_dc(std::make_unique<wxMemoryDC>(*m_bitmap)) {
  m_context.reset(wxGraphicsContext::Create(*m_dc));
}

CandidateTextMeasurer::~CandidateTextMeasurer() = default;

const wxFont& CandidateTextMeasurer::font(const TextStyle& style) {
  const auto key = std::make_pair(static_cast<int>(style.role), style.pointSize);
  auto found = m_fonts.find(key);
  if (found == m_fonts.end()) found = m_fonts.emplace(key, FontFor(style)).first;
  return found->second;
}

TextLine CandidateTextMeasurer::documentLine(std::u16string_view text) {
  // Dividing undoes the scaling of ScreenFont: a desktop font of 12 typographic points counts as
  // 16 screen points.
  const double desktopPoints =
      wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT).GetFractionalPointSize() / kTypographicPointsPerScreenPoint;
  const double points = std::max(desktopPoints, MetricsFor(CandidateWindowSize::Regular).wordFontSize);
  // The annotations' style is the desktop's font.
  const Extent& line = extent(text, {TextRole::Annotation, points});
  return {line.size.height, line.descent};
}

Size CandidateTextMeasurer::measure(std::u16string_view text, const TextStyle& style) {
  return extent(text, style).size;
}

const CandidateTextMeasurer::Extent& CandidateTextMeasurer::extent(std::u16string_view text, const TextStyle& style) {
  // The style leads the key: one text in two styles has two sizes.
  std::u16string key;
  key.reserve(text.size() + 2);
  key.push_back(static_cast<char16_t>(style.role));
  // Counting in quarter points keeps fractional sizes apart in an integer: 13 gives 52, 13.5 gives
  // 54.
  key.push_back(static_cast<char16_t>(style.pointSize * 4));
  key.append(text);
  if (const auto found = m_extents.find(key); found != m_extents.end()) return found->second;

  m_context->SetFont(font(style), *wxBLACK);
  double width = 0, height = 0, descent = 0;
  m_context->GetTextExtent(ToWx(text), &width, &height, &descent);
  // Emptied before the insertion, so the new entry survives; the returned reference holds only
  // until a later miss empties the cache again.
  if (m_extents.size() >= kRememberedTexts) m_extents.clear();
  return m_extents.emplace(std::move(key), Extent{{width, height}, descent}).first->second;
}

}  // namespace velmor::ime
