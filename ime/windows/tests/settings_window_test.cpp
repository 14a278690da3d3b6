// The settings window and its form, clicked as a user clicks: choosing a
// layout and the controls it enables, the options under "Always show
// suggestions", the annotation type, clicks on the chosen radio button or
// segment writing nothing, the theme, and one window however often it is
// opened.
#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/tglbtn.h>

#include "ime/windows/SegmentedControl.h"
#include "ime/windows/SettingsForm.h"
#include "ime/windows/SettingsFrame.h"
#include "ime/windows/ThemeColours.h"
#include "ime/windows/tests/windows_test_support.h"
#include "testing/gtk_capture.h"
#include "testing/gui_test_support.h"
#include "testing/test_support.h"
#include "testing/window_fit.h"

namespace velmor::ime::testing {
namespace {

class SettingsWindowTest : public ::testing::Test {
 protected:
  void Open(std::vector<std::pair<std::string, SettingValue>> stored = {}) {
    for (const auto& [key, value] : stored) m_settings.set(key, value);
    m_settings.writes.clear();
    m_preferences = std::make_unique<PreferencesManager>(m_settings, m_changes);
    m_broadcasts = m_changes.subscribe([this](std::string_view key) { m_broadcast.emplace_back(key); });
    m_shell.attach(*m_preferences);
    m_window = m_shell.createSettingsWindow();
    ASSERT_NE(m_window, nullptr);
    m_window->show();
    m_frame = m_shell.settingsFrame();
    ASSERT_NE(m_frame, nullptr);
    // show() has shown the window and no event loop has run since, so the X
    // server's notice of its mapping is still to come (ShowAndWait waits for
    // it only for a window it shows itself). A window hidden before that
    // notice is taken as shown again when it comes: wait for it.
    velmor::testing::gtk::MapWatch map(m_frame->GetHandle());
    ASSERT_TRUE(velmor::testing::WaitFor([&] { return map.Mapped(); }));
    velmor::testing::ShowAndWait(m_frame);
    m_form = m_frame->form();
  }

  std::optional<std::string> Stored(std::string_view key) const { return ReadString(m_settings, key); }

  void Click(wxWindow* control) {
    ASSERT_NE(control, nullptr);
    velmor::testing::ClickOn(control);
  }

  CountingSettings m_settings;
  PreferenceChanges m_changes;
  std::unique_ptr<PreferencesManager> m_preferences;
  Subscription m_broadcasts;
  std::vector<std::string> m_broadcast;
  AppShell m_shell;
  std::unique_ptr<SettingsWindow> m_window;
  SettingsFrame* m_frame = nullptr;
  SettingsForm* m_form = nullptr;
};

TEST_F(SettingsWindowTest, TheLayoutEnablesAutoPulliAndReverseDeletion) {
  Open();
  struct Row {
    const char* layout;
    bool autoPulli, reverseDeletion;
  } rows[] = {
      {"Tamil99", true, false},         {"Velmor Bamini", false, true},  {"New Typewriter", false, true},
      {"Kivra", false, false},          {"Old Typewriter", false, true}, {"TN Typewriter", false, true},
      {"Inscript Tamil", false, false}, {"Velmor-6", false, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.layout);
    Click(m_form->layoutButton(row.layout));
    EXPECT_TRUE(m_form->layoutButton(row.layout)->GetValue());
    EXPECT_EQ(m_preferences->keyboardLayout(), row.layout);
    EXPECT_EQ(Stored(kKeyboardLayoutKey), row.layout);
    EXPECT_EQ(m_form->checkBox(kDisableAutoPulliKey)->IsEnabled(), row.autoPulli);
    EXPECT_EQ(m_form->checkBox(kDeleteInReverseTypingOrderKey)->IsEnabled(), row.reverseDeletion);
    // Disabled, the check box still shows its setting.
    EXPECT_TRUE(m_form->checkBox(kDeleteInReverseTypingOrderKey)->GetValue());
  }
  velmor::testing::SaveScreenshot(m_frame, "SettingsWindow.Form");
}

TEST_F(SettingsWindowTest, AlwaysShowSuggestionsOffDisablesItsOptionsAndWritesOnlyItsKey) {
  Open();
  const char* options[] = {kShowSuggestionsVerticallyKey, kIncludeEmojisKey, kShowAnnotationsKey,
                           kShowUserWordsInColorKey, kSpaceCommitsBestWordKey};
  for (const char* key : options) EXPECT_TRUE(m_form->checkBox(key)->IsEnabled()) << key;
  Click(m_form->checkBox(kAlwaysShowSuggestionsKey));
  EXPECT_FALSE(m_preferences->alwaysShowSuggestions());
  EXPECT_EQ(m_settings.writes, std::vector<std::string>{kAlwaysShowSuggestionsKey});
  EXPECT_EQ(m_broadcast, std::vector<std::string>{kAlwaysShowSuggestionsKey});
  for (const char* key : options) EXPECT_FALSE(m_form->checkBox(key)->IsEnabled()) << key;
  EXPECT_FALSE(m_form->segments(kCandidateWindowSizeKey)->IsEnabled());
  // The options keep their values.
  EXPECT_TRUE(m_form->checkBox(kIncludeEmojisKey)->GetValue());
  EXPECT_TRUE(m_form->checkBox(kShowUserWordsInColorKey)->GetValue());
  EXPECT_TRUE(m_preferences->includeEmojisInSuggestions());
  // Learning is not one of them.
  EXPECT_TRUE(m_form->checkBox(kLearnWordsKey)->IsEnabled());

  Click(m_form->checkBox(kAlwaysShowSuggestionsKey));
  for (const char* key : options) EXPECT_TRUE(m_form->checkBox(key)->IsEnabled()) << key;
  EXPECT_TRUE(m_form->segments(kCandidateWindowSizeKey)->IsEnabled());
}

TEST_F(SettingsWindowTest, AnnotationTypeFollowsShowAnnotations) {
  Open();
  SegmentedControl* type = m_form->segments(kAnnotationTypeKey);
  EXPECT_FALSE(type->IsEnabled());
  Click(m_form->checkBox(kShowAnnotationsKey));
  EXPECT_TRUE(type->IsEnabled());
  EXPECT_EQ(ReadBool(m_settings, kShowAnnotationsKey, false), true);
  Click(type->segment(1));
  EXPECT_EQ(Stored(kAnnotationTypeKey), "transliteration");
  EXPECT_EQ(m_preferences->annotationType(), AnnotationType::Transliteration);
  Click(m_form->checkBox(kShowAnnotationsKey));
  EXPECT_FALSE(type->IsEnabled());
  EXPECT_EQ(type->selection(), 1);
}

TEST_F(SettingsWindowTest, ClickingTheChosenRadioButtonOrSegmentWritesNothing) {
  Open({{kKeyboardLayoutKey, std::string("Tamil99")}, {kCandidateWindowSizeKey, std::string("medium")}});
  ASSERT_TRUE(m_form->layoutButton("Tamil99")->GetValue());
  Click(m_form->layoutButton("Tamil99"));
  Click(m_form->scriptButton("Tamil"));
  SegmentedControl* size = m_form->segments(kCandidateWindowSizeKey);
  Click(size->segment(1));
  EXPECT_TRUE(m_settings.writes.empty());
  EXPECT_TRUE(m_broadcast.empty());
  EXPECT_TRUE(m_form->layoutButton("Tamil99")->GetValue());
  EXPECT_EQ(size->selection(), 1);
  EXPECT_TRUE(size->segment(1)->GetValue());
  // Another segment writes its raw text.
  Click(size->segment(2));
  EXPECT_EQ(Stored(kCandidateWindowSizeKey), "large");
  EXPECT_FALSE(size->segment(1)->GetValue());
}

TEST_F(SettingsWindowTest, AStoredLayoutOutsideTheListSelectsNoButton) {
  Open({{kKeyboardLayoutKey, std::string("Dvorak")}, {kTargetScriptKey, std::string("Latin")}});
  for (const KeyboardLayoutName& layout : KeyboardLayoutNames())
    EXPECT_FALSE(m_form->layoutButton(layout.name)->GetValue()) << layout.name;
  EXPECT_FALSE(m_form->scriptButton("Tamil")->GetValue());
  EXPECT_FALSE(m_form->scriptButton("Tamili/Brahmi")->GetValue());
  Click(m_form->layoutButton("Velmor-7"));
  EXPECT_EQ(Stored(kKeyboardLayoutKey), "Velmor-7");
  Click(m_form->scriptButton("Tamili/Brahmi"));
  EXPECT_EQ(Stored(kTargetScriptKey), "Tamili/Brahmi");
}

TEST_F(SettingsWindowTest, TheDarkThemeWritesItsKeyAndColoursTheForm) {
  Open();
  SegmentedControl* theme = m_form->segments(kAppThemeKey);
  EXPECT_EQ(theme->selection(), 2);  // system while the key is absent
  Click(theme->segment(1));
  EXPECT_EQ(Stored(kAppThemeKey), "dark");
  EXPECT_TRUE(m_broadcast.empty());  // the theme has no broadcast
  EXPECT_EQ(m_form->GetBackgroundColour(), ColoursFor(AppTheme::Dark).background);
  velmor::testing::RunEventLoopFor(100);
  velmor::testing::SaveScreenshot(m_frame, "SettingsWindow.DarkForm");
  Click(theme->segment(0));
  EXPECT_EQ(Stored(kAppThemeKey), "light");
  EXPECT_EQ(m_form->GetBackgroundColour(), ColoursFor(AppTheme::Light).background);
}

// The window fits a 1366x768 screen; at its smallest size every shown
// control of the form (headings, radio buttons, check boxes, segmented
// controls) is in view, whole and clear of the others.
TEST_F(SettingsWindowTest, FitsASmallScreenAndKeepsItsControlsAtTheSmallestSize) {
  Open();
  EXPECT_TRUE(velmor::testing::FitsASmallScreen(m_frame));
  velmor::testing::ShrinkToSmallest(m_frame);
  std::vector<velmor::testing::NamedControl> controls;
  for (const wxWindow* child : m_form->GetChildren())
    if (child->IsShown()) controls.push_back({child->GetLabel().utf8_string(), child});
  EXPECT_GE(controls.size(), 20u);
  EXPECT_TRUE(velmor::testing::ControlsInViewAndApart(m_frame, controls));
  for (const auto& [name, control] : controls) EXPECT_GE(control->GetSize().x, control->GetBestSize().x) << name;
  velmor::testing::SaveScreenshot(m_frame, "SettingsWindow.SmallestSize");
}

TEST_F(SettingsWindowTest, OneWindowHoweverOftenItIsOpened) {
  Open();
  const wxSize minimum = m_form->GetMinSize();
  EXPECT_GE(m_frame->GetClientSize().x, minimum.x);
  EXPECT_GE(m_frame->GetClientSize().y, minimum.y);
  EXPECT_EQ(m_frame->GetTitle(), "Velmor Kivra Settings");

  std::unique_ptr<SettingsWindow> other = m_shell.createSettingsWindow();
  m_window->show();
  other->show();
  EXPECT_EQ(m_shell.settingsFrame(), m_frame);
  EXPECT_EQ(SettingsWindowsAlive(), 1);

  // The first controller's close leaves the window the other one showed.
  m_window->close();
  EXPECT_TRUE(m_frame->IsShown());

  // The close button hides it; the next opening shows it with the values of now.
  velmor::testing::CaptureFd log(2);
  m_frame->Close();
  velmor::testing::RunEventLoopFor(100);
  EXPECT_FALSE(m_frame->IsShown());
  m_preferences->setShowAnnotations(true);
  m_window->show();
  // Just opened, the window stays when its controller is deactivated (the
  // focus moving into it deactivates the client's controller); later it goes.
  // Closed at once, well within that time however slowly the machine runs.
  m_window->close();
  EXPECT_TRUE(m_frame->IsShown());
  velmor::testing::RunEventLoopFor(100);
  EXPECT_EQ(m_shell.settingsFrame(), m_frame);
  EXPECT_TRUE(m_frame->IsShown());
  EXPECT_TRUE(m_form->checkBox(kShowAnnotationsKey)->GetValue());
  // Over a second after the opening, the window stays only while active.
  velmor::testing::RunEventLoopFor(1100);
  // Active once the focus has come (late on a busy machine).
  EXPECT_TRUE(velmor::testing::WaitFor([&] { return m_frame->IsActive(); }));
  m_window->close();
  EXPECT_TRUE(m_frame->IsShown());  // the person is using it
  auto* client = new wxFrame(nullptr, wxID_ANY, "client");
  client->Show();
  client->Raise();
  client->SetFocus();
  EXPECT_TRUE(velmor::testing::WaitFor([&] { return !m_frame->IsActive(); }));
  m_window->close();
  EXPECT_FALSE(m_frame->IsShown());
  client->Destroy();
  const std::string lines = log.Finish();
  EXPECT_NE(lines.find("PREFERENCE_WINDOW: Window close requested"), std::string::npos) << lines;
  EXPECT_NE(lines.find("PREFERENCE_WINDOW: Window will close"), std::string::npos) << lines;
}

}  // namespace
}  // namespace velmor::ime::testing
