// The square preview under the category list: the selected cell's text as
// large as fits (at most 0.8 of the shorter side), with dotted guide lines
// along its top, baseline, descent, an inner line and its left and right
// edges, in blue on a light appearance and a pale translucent blue on a
// dark one.
#pragma once

#include <wx/font.h>
#include <wx/window.h>

class wxDC;

namespace velmor::palette {

// True when the system's appearance is dark.
bool IsDarkMode();

class CharacterDisplay : public wxWindow {
 public:
  CharacterDisplay(wxWindow* parent, wxWindowID id);

  // Shows `text` (one cell: a code point, or one with its variation
  // selector) and repaints.
  void SetCharacter(const wxString& text);
  const wxString& character() const { return m_character; }
  // The preview font as the last paint left it.
  const wxFont& font() const { return m_font; }

  // What a paint draws, on `dc` over an area of `size`: the background,
  // and the text with its guide lines when there is text and the area is at
  // least 2 pixels on its shorter side.
  void Render(wxDC& dc, const wxSize& size);

  // The guide lines' colour under a dark or a light appearance.
  static wxColour GuideColour(bool dark);

 private:
  void OnPaint(wxPaintEvent& event);
  void OnSize(wxSizeEvent& event);

  wxString m_character;
  wxFont m_font;
};

}  // namespace velmor::palette
