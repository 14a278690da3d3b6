/*
 * Builds the settings panel in two columns and keeps it in step with the preferences. A click on a
 * control calls a setter of PreferencesManager; a reported change of the preferences runs refresh,
 * which reads the values back into the controls, decides which of them are enabled and recolours
 * them. The columns must be complete before the first refresh, since it uses the controls and maps
 * they fill in.
 */
#include "ime/windows/SettingsForm.h"

#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <functional>
#include <span>

#include "ime/windows/CandidateText.h"
#include "ime/windows/SegmentedControl.h"
#include "ime/windows/SettingsFormRules.h"
#include "ime/windows/ThemeColours.h"

namespace velmor::ime {

namespace {

// One check box as data: its label, its preference key, and the member functions that read and
// write the value. Building the column and refreshing it both walk the same table, so a new row
// needs no further code in either.
struct Toggle {
  const char* label;
  const char* key;
  bool (PreferencesManager::*get)() const;
  void (PreferencesManager::*set)(bool);
};

using P = PreferencesManager;

// The check boxes of "Typing Preferences" in their order; the last one
// stands in a group of its own.
const Toggle kToggles[] = {
    {"Always show suggestions", kAlwaysShowSuggestionsKey, &P::alwaysShowSuggestions, &P::setAlwaysShowSuggestions},
    {"Show suggestions vertically", kShowSuggestionsVerticallyKey, &P::showSuggestionsVertically,
     &P::setShowSuggestionsVertically},
    {"Include emojis in suggestions", kIncludeEmojisKey, &P::includeEmojisInSuggestions,
     &P::setIncludeEmojisInSuggestions},
    {"Show annotations in suggestions", kShowAnnotationsKey, &P::showAnnotations, &P::setShowAnnotations},
    {"Show learnt words in color", kShowUserWordsInColorKey, &P::showUserWordsInColor, &P::setShowUserWordsInColor},
    {"Automatically select best word", kSpaceCommitsBestWordKey, &P::spaceCommitsBestWord, &P::setSpaceCommitsBestWord},
    {"Learn my typed words", kLearnWordsKey, &P::learnWordsAsIType, &P::setLearnWordsAsIType},
    {"Disable Tamil99 Auto-pulli", kDisableAutoPulliKey, &P::disableAutoPulli, &P::setDisableAutoPulli},
    {"Delete in reverse typing order", kDeleteInReverseTypingOrderKey, &P::deleteInReverseTypingOrder,
     &P::setDeleteInReverseTypingOrder},
};

// Two boxes are always enabled and two follow a flag of their own. A key not named here follows
// suggestionOptions, so a new row in the table does too unless it gets a line of its own.
bool EnabledBy(std::string_view key, const SettingsFormEnabling& enabling) {
  if (key == kAlwaysShowSuggestionsKey || key == kLearnWordsKey) return true;
  if (key == kDisableAutoPulliKey) return enabling.disableAutoPulli;
  if (key == kDeleteInReverseTypingOrderKey) return enabling.deleteInReverseTypingOrder;
  return enabling.suggestionOptions;
}

constexpr int kPadding = 16;      // around the form
constexpr int kFormSpacing = 20;  // between the title, the columns and the rest
constexpr int kColumnSpacing = 10;
constexpr int kGroupSpacing = 8;
constexpr int kGroupExtraSpace = 10;

// The cases must be given in the order of the enum's values, counted from 0: the form casts a
// segment's index straight to the enum and back, so the third label stands for value 2.
template <typename Enum>
std::vector<wxString> Labels(std::initializer_list<Enum> cases) {
  std::vector<wxString> labels;
  for (Enum value : cases) labels.push_back(SegmentLabel(RawText(value)));
  return labels;
}

}  // namespace

// The controls are created as children of the form, so the toolkit destroys them with it; the
// pointers kept in the members do not own them.
SettingsForm::SettingsForm(wxWindow* parent, PreferencesManager& preferences)
    : wxPanel(parent), m_preferences(preferences) {
  auto* form = new wxBoxSizer(wxVERTICAL);
  auto* title = new wxStaticText(this, wxID_ANY, "Velmor Kivra Settings");
  title->SetFont(ScreenFont(22));
  m_labels.push_back(title);
  form->Add(title, 0, wxBOTTOM, kPadding);
  form->AddSpacer(kFormSpacing);
  auto* columns = new wxBoxSizer(wxHORIZONTAL);
  columns->Add(makeLeftColumn(), 0, wxALIGN_TOP);
  columns->AddSpacer(40);
  columns->Add(makeRightColumn(), 0, wxALIGN_TOP);
  form->Add(columns, 0);
  form->AddSpacer(kFormSpacing);
  form->AddStretchSpacer();

  auto* padded = new wxBoxSizer(wxVERTICAL);
  padded->Add(form, 1, wxALL | wxEXPAND, kPadding);
  SetSizer(padded);
  wxSize minimum = padded->CalcMin();
  // Raises each dimension on its own: a computed minimum of 640 x 500 becomes 640 x 550.
  minimum.IncTo(wxSize(600, 550));
  SetMinSize(minimum);

  refresh();
  // The key of the changed preference is ignored and the whole form is read again, because one
  // setting can decide whether other controls are enabled. The callback captures the form itself,
  // so it must not be called after the form is gone.
  m_subscription = m_preferences.observe([this](std::string_view) { refresh(); });
}

wxStaticText* SettingsForm::heading(const wxString& text) {
  auto* label = new wxStaticText(this, wxID_ANY, text);
  label->SetFont(ScreenFont(kHeadlinePoints, true));
  m_labels.push_back(label);
  return label;
}

// Makes one button per name, files it in `buttons` under that name, and returns a hidden extra
// button of the same group. Only the first button carries wxRB_GROUP, which starts a new group;
// that is decided by `buttons` being empty, so a map that already has entries would join the new
// buttons to the group before them.
wxRadioButton* SettingsForm::makeRadioGroup(wxSizer* column, const std::vector<std::string>& names,
                                            std::map<std::string, wxRadioButton*, std::less<>>& buttons,
                                            void (PreferencesManager::*set)(std::string)) {
  for (const std::string& name : names) {
    auto* button = new wxRadioButton(this, wxID_ANY, wxString::FromUTF8(name), wxDefaultPosition, wxDefaultSize,
                                     buttons.empty() ? wxRB_GROUP : 0);
    // The handler keeps its own copy of `name`, because the list of names is gone once the column
    // is built.
    button->Bind(wxEVT_RADIOBUTTON, [this, button, name, set = std::mem_fn(set)](wxCommandEvent&) {
      if (button->GetValue()) set(m_preferences, name);
    });
    column->Add(button, 0, wxBOTTOM, 2);
    buttons.emplace(name, button);
  }
  // A radio group is cleared by choosing another of its buttons, so this one stands for "none of
  // these". It must be created right after the named buttons, before another group starts, to
  // belong with them.
  auto* none = new wxRadioButton(this, wxID_ANY, wxEmptyString);
  none->Hide();
  return none;
}

wxSizer* SettingsForm::makeLeftColumn() {
  auto* column = new wxBoxSizer(wxVERTICAL);
  column->SetMinSize(wxSize(200, -1));
  column->Add(heading("Keyboard Layout"), 0, wxBOTTOM, kColumnSpacing);
  std::vector<std::string> layouts;
  for (const KeyboardLayoutName& layout : KeyboardLayoutNames()) layouts.emplace_back(layout.name);
  auto* layoutGroup = new wxBoxSizer(wxVERTICAL);
  m_noLayout = makeRadioGroup(layoutGroup, layouts, m_layouts, &PreferencesManager::setKeyboardLayout);
  column->Add(layoutGroup, 0, wxBOTTOM, kGroupSpacing);
  // Where backslash types a letter the suggestion key moves to Ctrl+backslash.
  auto* suggestionKey = new wxStaticText(this, wxID_ANY, "Suggestion key: \\\n(Ctrl+\\ in Kivra and Velmor Bamini)");
  m_labels.push_back(suggestionKey);
  column->Add(suggestionKey, 0, wxBOTTOM, kColumnSpacing);

  column->Add(heading("Target Script"), 0, wxBOTTOM, kColumnSpacing);
  auto* scriptGroup = new wxBoxSizer(wxVERTICAL);
  m_noScript = makeRadioGroup(scriptGroup, {kTamilScriptName, kBrahmiScriptName}, m_scripts,
                              &PreferencesManager::setTargetScript);
  column->Add(scriptGroup, 0, wxBOTTOM, kColumnSpacing + kGroupExtraSpace);

  column->Add(heading("App Theme"), 0, wxBOTTOM, kGroupSpacing);
  m_theme = new SegmentedControl(this, Labels({AppTheme::Light, AppTheme::Dark, AppTheme::System}));
  m_theme->chosen = [this](int index) {
    m_preferences.setAppTheme(static_cast<AppTheme>(index));
    // Recolours at once, without relying on the setter to report the change.
    applyTheme();
  };
  column->Add(m_theme, 0);
  return column;
}

// The key given here is the one refresh and checkBox look the box up by, so it must be unique
// among the toggles.
wxCheckBox* SettingsForm::makeCheckBox(const char* label, const char* key, void (PreferencesManager::*set)(bool)) {
  auto* box = new wxCheckBox(this, wxID_ANY, label);
  box->Bind(wxEVT_CHECKBOX,
            [this, box, set = std::mem_fn(set)](wxCommandEvent&) { set(m_preferences, box->GetValue()); });
  m_checkBoxes.emplace(key, box);
  return box;
}

wxSizer* SettingsForm::makeRightColumn() {
  auto* column = new wxBoxSizer(wxVERTICAL);
  column->Add(heading("Typing Preferences"), 0, wxBOTTOM, kColumnSpacing);
  const std::span<const Toggle> toggles(kToggles);
  // Takes the table's rows except the last: eight of the nine.
  for (const Toggle& toggle : toggles.first(toggles.size() - 1))
    column->Add(makeCheckBox(toggle.label, toggle.key, toggle.set), 0, wxBOTTOM, kColumnSpacing);
  // The last one in a group of its own.
  auto* reverse = new wxBoxSizer(wxVERTICAL);
  reverse->Add(makeCheckBox(toggles.back().label, toggles.back().key, toggles.back().set));
  column->Add(reverse, 0, wxBOTTOM, kColumnSpacing + kGroupExtraSpace);

  column->Add(heading("Candidate Window Size"), 0, wxBOTTOM, kGroupSpacing);
  m_windowSize = new SegmentedControl(
      this, Labels({CandidateWindowSize::Regular, CandidateWindowSize::Medium, CandidateWindowSize::Large}));
  m_windowSize->chosen = [this](int index) {
    m_preferences.setCandidateWindowSize(static_cast<CandidateWindowSize>(index));
  };
  column->Add(m_windowSize, 0, wxBOTTOM, kColumnSpacing + kGroupExtraSpace);

  column->Add(heading("Annotation Type"), 0, wxBOTTOM, kGroupSpacing);
  m_annotationType = new SegmentedControl(this, Labels({AnnotationType::Meaning, AnnotationType::Transliteration}));
  m_annotationType->chosen = [this](int index) { m_preferences.setAnnotationType(static_cast<AnnotationType>(index)); };
  column->Add(m_annotationType, 0);
  return column;
}

// Writes the stored values into the controls. Setting a value from code sends no click event, and
// setSelection does not report, so this does not call the setters again and cannot loop through
// the observer.
void SettingsForm::refresh() {
  // A stored value that matches no button, such as a layout name the form does not offer, selects
  // the hidden button, so that no visible one looks chosen.
  const auto choose = [](const auto& buttons, wxRadioButton* none, const std::string& value) {
    const auto found = buttons.find(value);
    (found != buttons.end() ? found->second : none)->SetValue(true);
  };
  choose(m_layouts, m_noLayout, m_preferences.keyboardLayout());
  choose(m_scripts, m_noScript, m_preferences.targetScript());
  const SettingsFormEnabling enabling = FormEnabling(m_preferences);
  for (const Toggle& toggle : kToggles) {
    // `at` throws for a key without a box, so the right column must have made one for each row of
    // the table.
    wxCheckBox* box = m_checkBoxes.at(toggle.key);
    box->SetValue((m_preferences.*toggle.get)());
    box->Enable(EnabledBy(toggle.key, enabling));
  }
  m_theme->setSelection(static_cast<int>(m_preferences.appTheme()));
  m_windowSize->setSelection(static_cast<int>(m_preferences.candidateWindowSize()));
  m_windowSize->Enable(enabling.suggestionOptions);
  m_annotationType->setSelection(static_cast<int>(m_preferences.annotationType()));
  m_annotationType->Enable(enabling.annotationType);
  // Comes last because applyTheme picks the normal or the disabled text colour from the enabled
  // state set above.
  applyTheme();
}

void SettingsForm::applyTheme() {
  const ThemeColours colours = ColoursFor(m_preferences.appTheme());
  const wxColour text = Over(colours.primary, colours.background);
  SetBackgroundColour(colours.background);
  for (wxStaticText* label : m_labels) label->SetForegroundColour(text);
  // The native controls draw their labels in the desktop's colours; only
  // where the theme's brightness differs from the desktop's do they take
  // the theme's, so that they can be read on its background.
  const bool override = colours.dark != wxSystemSettings::GetAppearance().IsDark();
  const wxColour disabledText = Over(colours.disabled, colours.background);
  const auto colour = [&](wxWindow* control) {
    // wxNullColour gives the control its default colour back. Without it, a colour set for a dark
    // theme on a light desktop would remain after a change to a light theme.
    control->SetForegroundColour(!override ? wxNullColour : control->IsEnabled() ? text : disabledText);
  };
  for (const auto& [key, box] : m_checkBoxes) colour(box);
  for (const auto* group : {&m_layouts, &m_scripts})
    for (const auto& [name, button] : *group) colour(button);
  Refresh();
}

// Gives null for a key that has no check box, so callers must test the result.
wxCheckBox* SettingsForm::checkBox(std::string_view key) const {
  const auto found = m_checkBoxes.find(key);
  return found == m_checkBoxes.end() ? nullptr : found->second;
}

wxRadioButton* SettingsForm::layoutButton(std::string_view name) const {
  const auto found = m_layouts.find(name);
  return found == m_layouts.end() ? nullptr : found->second;
}

wxRadioButton* SettingsForm::scriptButton(std::string_view name) const {
  const auto found = m_scripts.find(name);
  return found == m_scripts.end() ? nullptr : found->second;
}

// Knows the three settings shown as segments; another key, even one that has a check box, gives
// null.
SegmentedControl* SettingsForm::segments(std::string_view key) const {
  if (key == kAppThemeKey) return m_theme;
  if (key == kCandidateWindowSizeKey) return m_windowSize;
  if (key == kAnnotationTypeKey) return m_annotationType;
  return nullptr;
}

}  // namespace velmor::ime
