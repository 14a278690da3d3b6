// A row of segments of which exactly one is chosen, as a row of toggle
// buttons: a click on another segment chooses it and reports the choice; a
// click on the chosen one changes nothing and reports nothing.
#pragma once

#include <wx/panel.h>
#include <wx/tglbtn.h>

#include <functional>
#include <string_view>
#include <vector>

namespace velmor::ime {

class SegmentedControl : public wxPanel {
 public:
  SegmentedControl(wxWindow* parent, const std::vector<wxString>& labels);

  // -1 when no segment is chosen.
  int selection() const { return m_selection; }
  // Chooses a segment (-1: none) without reporting it.
  void setSelection(int index);
  wxToggleButton* segment(int index) const { return m_segments.at(static_cast<std::size_t>(index)); }
  int count() const { return static_cast<int>(m_segments.size()); }

  // The user chose another segment.
  std::function<void(int index)> chosen;

 private:
  void onToggle(int index);

  std::vector<wxToggleButton*> m_segments;
  int m_selection = -1;
};

// The label of a setting's raw text: its first letter capitalised.
wxString SegmentLabel(std::string_view rawText);

}  // namespace velmor::ime
