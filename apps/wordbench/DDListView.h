// The main window's list: a report-style list view in the Tamil font that
// accepts files dropped on it (ListViewDropTarget).
#pragma once

#include <wx/font.h>
#include <wx/listctrl.h>

namespace velmor::wordbench {

class KivraPDictFrame;

class DDListView : public wxListView {
 public:
  DDListView(wxWindow* parent, KivraPDictFrame* frame, wxWindowID id, const wxPoint& pos, const wxSize& size,
             long style);

  // 14 points in the face "Tamil Sangam MN Light" where that face is
  // known (the suite's font aliases map it to an installed Tamil font), else
  // 14 points of the sans-serif family.
  static wxFont GetTamilFont();
  // Asks for bold 6-point headers; the generic list control used here has no
  // header attributes, so the headers keep their usual look.
  void SetHeaderFont();
};

}  // namespace velmor::wordbench
