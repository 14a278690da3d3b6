// Files dropped on the word list are imported by kind: an annotations text
// file at once, other text files and Word documents by word extraction,
// dictionary-data files (".data" scrambled, ".json" plain) by the data
// import; anything else is refused with a message.
#pragma once

#include <wx/dnd.h>

namespace velmor::wordbench {

class DDListView;
class KivraPDictFrame;

class ListViewDropTarget : public wxFileDropTarget {
 public:
  ListViewDropTarget(DDListView* list, KivraPDictFrame* frame);

  wxDragResult OnDragOver(wxCoord x, wxCoord y, wxDragResult proposed) override;
  void OnLeave() override;
  bool OnDropFiles(wxCoord x, wxCoord y, const wxArrayString& paths) override;

  bool DragIsOver() const { return m_dragOver; }

 private:
  void HandleFile(const wxString& path);

  DDListView* m_list;
  KivraPDictFrame* m_frame;
  bool m_dragOver = false;
};

}  // namespace velmor::wordbench
