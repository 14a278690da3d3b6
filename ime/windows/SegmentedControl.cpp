/*
 * Shows one choice on a row of toggle buttons: a click reaches onToggle with its button's index,
 * and setSelection then rewrites the state of every button. `chosen` runs last, when the control
 * already shows the new choice.
 */
#include "ime/windows/SegmentedControl.h"

#include <wx/sizer.h>

#include <cctype>
#include <string>

namespace velmor::ime {

SegmentedControl::SegmentedControl(wxWindow* parent, const std::vector<wxString>& labels) : wxPanel(parent) {
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  for (std::size_t i = 0; i < labels.size(); ++i) {
    auto* segment = new wxToggleButton(this, wxID_ANY, labels[i], wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
    segment->Bind(wxEVT_TOGGLEBUTTON, [this, i](wxCommandEvent&) { onToggle(static_cast<int>(i)); });
    // Two points of padding on either side of each label.
    row->Add(segment, 0, wxLEFT | wxRIGHT, 2);
    m_segments.push_back(segment);
  }
  SetSizerAndFit(row);
}

void SegmentedControl::setSelection(int index) {
  m_selection = index;
  // SetValue sends no toggle event, so this loop does not lead back into onToggle.
  for (int i = 0; i < count(); ++i) segment(i)->SetValue(i == index);
}

void SegmentedControl::onToggle(int index) {
  // A toggle button flips before its event arrives, so a click on the chosen one has just released
  // it.
  if (index == m_selection) {
    // The chosen segment stays chosen.
    segment(index)->SetValue(true);
    return;
  }
  setSelection(index);
  if (chosen) chosen(index);
}

wxString SegmentLabel(std::string_view rawText) {
  std::string label(rawText);
  if (!label.empty()) label[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(label[0])));
  return wxString::FromUTF8(label);
}

}  // namespace velmor::ime
