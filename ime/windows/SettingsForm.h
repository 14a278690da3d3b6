// The settings form: every control bound to the shared settings object, so
// a change takes effect at once (the object writes the preference and
// broadcasts it only when the value differs). The form follows the object:
// values and enabled states change the moment a setting does. "App Theme"
// writes its key directly and colours the form.
#pragma once

#include <wx/checkbox.h>
#include <wx/panel.h>
#include <wx/radiobut.h>

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "ime/controller/Observers.h"
#include "ime/controller/PreferencesManager.h"

class wxStaticText;

namespace velmor::ime {

class SegmentedControl;

class SettingsForm : public wxPanel {
 public:
  SettingsForm(wxWindow* parent, PreferencesManager& preferences);

  // The controls, for tests: the check box of a setting key, the radio
  // button of a layout or script name, the segmented control of
  // "AppTheme", "candidateWindowSize" or "annotationType".
  wxCheckBox* checkBox(std::string_view key) const;
  wxRadioButton* layoutButton(std::string_view name) const;
  wxRadioButton* scriptButton(std::string_view name) const;
  SegmentedControl* segments(std::string_view key) const;

 private:
  wxStaticText* heading(const wxString& text);
  wxSizer* makeLeftColumn();
  wxSizer* makeRightColumn();
  wxCheckBox* makeCheckBox(const char* label, const char* key, void (PreferencesManager::*set)(bool));
  // One radio button per name, and a hidden last one, returned.
  wxRadioButton* makeRadioGroup(wxSizer* column, const std::vector<std::string>& names,
                                std::map<std::string, wxRadioButton*, std::less<>>& buttons,
                                void (PreferencesManager::*set)(std::string));
  // Shows the settings object's values and the enabling rules.
  void refresh();
  void applyTheme();

  PreferencesManager& m_preferences;
  Subscription m_subscription;
  std::vector<wxStaticText*> m_labels;
  std::map<std::string, wxCheckBox*, std::less<>> m_checkBoxes;
  std::map<std::string, wxRadioButton*, std::less<>> m_layouts, m_scripts;
  // The hidden last button of each group: chosen when the stored text is
  // none of the names, so that no visible button is.
  wxRadioButton* m_noLayout = nullptr;
  wxRadioButton* m_noScript = nullptr;
  SegmentedControl* m_theme = nullptr;
  SegmentedControl* m_windowSize = nullptr;
  SegmentedControl* m_annotationType = nullptr;
};

}  // namespace velmor::ime
