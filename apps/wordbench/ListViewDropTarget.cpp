/*
 * Sends each dropped file to the frame's import for the kind ClassifyDrop finds, one after another
 * in the order given. Meanwhile m_dragOver records whether a drag is over the list. Each change of
 * that flag comes with a repaint of the list.
 */
#include "apps/wordbench/ListViewDropTarget.h"

#include <wx/filename.h>
#include <wx/msgdlg.h>

#include "apps/wordbench/DDListView.h"
#include "apps/wordbench/KivraPDictFrame.h"
#include "apps/wordbench/model/DropRules.h"

namespace velmor::wordbench {

ListViewDropTarget::ListViewDropTarget(DDListView* list, KivraPDictFrame* frame) : m_list(list), m_frame(frame) {}

wxDragResult ListViewDropTarget::OnDragOver(wxCoord, wxCoord, wxDragResult) {
  // Called again and again while the pointer moves; only the first call repaints.
  if (!m_dragOver) {
    m_dragOver = true;
    m_list->Refresh(true);
  }
  return wxDragCopy;
}

void ListViewDropTarget::OnLeave() {
  if (m_dragOver) {
    m_dragOver = false;
    m_list->Refresh(true);
  }
}

bool ListViewDropTarget::OnDropFiles(wxCoord, wxCoord, const wxArrayString& paths) {
  for (const wxString& path : paths) HandleFile(path);
  // Runs after the last file, and does nothing if OnLeave has already cleared the flag.
  if (m_dragOver) {
    m_dragOver = false;
    m_list->Refresh(true);
  }
  return true;
}

void ListViewDropTarget::HandleFile(const wxString& path) {
  const std::string narrow = path.utf8_string();
  // Only the refusal message uses the bare name; the imports get the full path.
  const wxString name = wxFileName(path).GetFullName();
  switch (wordbench::ClassifyDrop(narrow)) {
    case wordbench::DropKind::Annotations:
      m_frame->ImportDroppedAnnotations(path);
      break;
    case wordbench::DropKind::WordDocument:
      m_frame->ImportWordsFromFile(path);
      break;
    case wordbench::DropKind::DictionaryData:
      m_frame->ImportDictionaryData(path);
      break;
    case wordbench::DropKind::Unsupported:
      wxMessageBox(wxString(wordbench::UnsupportedFileMessage(name.ToStdWstring())), "Unsupported File",
                   wxOK | wxICON_INFORMATION, m_frame);
      break;
  }
}

}  // namespace velmor::wordbench
