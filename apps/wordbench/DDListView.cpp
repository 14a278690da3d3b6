/*
 * Sets up the list once, at construction: drop target, text font, then header font.
 */
#include "apps/wordbench/DDListView.h"

#include <wx/fontenum.h>

#include "apps/wordbench/ListViewDropTarget.h"

namespace velmor::wordbench {

DDListView::DDListView(wxWindow* parent, KivraPDictFrame* frame, wxWindowID id, const wxPoint& pos, const wxSize& size,
                       long style)
    : wxListView(parent, id, pos, size, style) {
  // The window takes ownership of the drop target and deletes it.
  SetDropTarget(new ListViewDropTarget(this, frame));
  SetFont(GetTamilFont());
  // Must follow SetFont, since the header font is derived from the list's current font.
  SetHeaderFont();
}

wxFont DDListView::GetTamilFont() {
  const wxString face = "Tamil Sangam MN Light";
  // Checked first because a missing face could otherwise be silently substituted.
  if (wxFontEnumerator::IsValidFacename(face)) {
    wxFont font(14, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, false, face);
    if (font.IsOk()) return font;
  }
  return wxFont(14, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL);
}

void DDListView::SetHeaderFont() {
  wxItemAttr attr;
  wxFont font = GetFont();
  font.SetWeight(wxFONTWEIGHT_BOLD);
  font.SetPointSize(6);
  attr.SetFont(font);
  SetHeaderAttr(attr);
}

}  // namespace velmor::wordbench
