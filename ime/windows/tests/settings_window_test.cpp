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
#include "testing/gui_test_support.h"
#include "testing/test_support.h"

namespace velmor::ime::testing {
namespace {

class SettingsWindowTest : public ::testing::Test {
 protected:
  void Open(std::vector<std::pair<std::string, SettingValue>> stored = {}) {
    for (const auto& [key, value] : stored) settings_.set(key, value);
    settings_.writes.clear();
    preferences_ = std::make_unique<PreferencesManager>(settings_, changes_);
    broadcasts_ = changes_.subscribe([this](std::string_view key) { broadcast_.emplace_back(key); });
    shell_.attach(*preferences_);
    window_ = shell_.createSettingsWindow();
    ASSERT_NE(window_, nullptr);
    window_->show();
    frame_ = shell_.settingsFrame();
    ASSERT_NE(frame_, nullptr);
    velmor::testing::ShowAndWait(frame_);
    form_ = frame_->form();
  }

  std::optional<std::string> Stored(std::string_view key) const { return ReadString(settings_, key); }

  void Click(wxWindow* control) {
    ASSERT_NE(control, nullptr);
    velmor::testing::ClickOn(control);
  }

  CountingSettings settings_;
  PreferenceChanges changes_;
  std::unique_ptr<PreferencesManager> preferences_;
  Subscription broadcasts_;
  std::vector<std::string> broadcast_;
  AppShell shell_;
  std::unique_ptr<SettingsWindow> window_;
  SettingsFrame* frame_ = nullptr;
  SettingsForm* form_ = nullptr;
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
    Click(form_->layoutButton(row.layout));
    EXPECT_TRUE(form_->layoutButton(row.layout)->GetValue());
    EXPECT_EQ(preferences_->keyboardLayout(), row.layout);
    EXPECT_EQ(Stored(kKeyboardLayoutKey), row.layout);
    EXPECT_EQ(form_->checkBox(kDisableAutoPulliKey)->IsEnabled(), row.autoPulli);
    EXPECT_EQ(form_->checkBox(kDeleteInReverseTypingOrderKey)->IsEnabled(), row.reverseDeletion);
    // Disabled, the check box still shows its setting.
    EXPECT_TRUE(form_->checkBox(kDeleteInReverseTypingOrderKey)->GetValue());
  }
  velmor::testing::SaveScreenshot(frame_, "SettingsWindow.Form");
}

TEST_F(SettingsWindowTest, AlwaysShowSuggestionsOffDisablesItsOptionsAndWritesOnlyItsKey) {
  Open();
  const char* options[] = {kShowSuggestionsVerticallyKey, kIncludeEmojisKey, kShowAnnotationsKey,
                           kShowUserWordsInColorKey, kSpaceCommitsBestWordKey};
  for (const char* key : options) EXPECT_TRUE(form_->checkBox(key)->IsEnabled()) << key;
  Click(form_->checkBox(kAlwaysShowSuggestionsKey));
  EXPECT_FALSE(preferences_->alwaysShowSuggestions());
  EXPECT_EQ(settings_.writes, std::vector<std::string>{kAlwaysShowSuggestionsKey});
  EXPECT_EQ(broadcast_, std::vector<std::string>{kAlwaysShowSuggestionsKey});
  for (const char* key : options) EXPECT_FALSE(form_->checkBox(key)->IsEnabled()) << key;
  EXPECT_FALSE(form_->segments(kCandidateWindowSizeKey)->IsEnabled());
  // The options keep their values.
  EXPECT_TRUE(form_->checkBox(kIncludeEmojisKey)->GetValue());
  EXPECT_TRUE(form_->checkBox(kShowUserWordsInColorKey)->GetValue());
  EXPECT_TRUE(preferences_->includeEmojisInSuggestions());
  // Learning is not one of them.
  EXPECT_TRUE(form_->checkBox(kLearnWordsKey)->IsEnabled());

  Click(form_->checkBox(kAlwaysShowSuggestionsKey));
  for (const char* key : options) EXPECT_TRUE(form_->checkBox(key)->IsEnabled()) << key;
  EXPECT_TRUE(form_->segments(kCandidateWindowSizeKey)->IsEnabled());
}

TEST_F(SettingsWindowTest, AnnotationTypeFollowsShowAnnotations) {
  Open();
  SegmentedControl* type = form_->segments(kAnnotationTypeKey);
  EXPECT_FALSE(type->IsEnabled());
  Click(form_->checkBox(kShowAnnotationsKey));
  EXPECT_TRUE(type->IsEnabled());
  EXPECT_EQ(ReadBool(settings_, kShowAnnotationsKey, false), true);
  Click(type->segment(1));
  EXPECT_EQ(Stored(kAnnotationTypeKey), "transliteration");
  EXPECT_EQ(preferences_->annotationType(), AnnotationType::Transliteration);
  Click(form_->checkBox(kShowAnnotationsKey));
  EXPECT_FALSE(type->IsEnabled());
  EXPECT_EQ(type->selection(), 1);
}

TEST_F(SettingsWindowTest, ClickingTheChosenRadioButtonOrSegmentWritesNothing) {
  Open({{kKeyboardLayoutKey, std::string("Tamil99")}, {kCandidateWindowSizeKey, std::string("medium")}});
  ASSERT_TRUE(form_->layoutButton("Tamil99")->GetValue());
  Click(form_->layoutButton("Tamil99"));
  Click(form_->scriptButton("Tamil"));
  SegmentedControl* size = form_->segments(kCandidateWindowSizeKey);
  Click(size->segment(1));
  EXPECT_TRUE(settings_.writes.empty());
  EXPECT_TRUE(broadcast_.empty());
  EXPECT_TRUE(form_->layoutButton("Tamil99")->GetValue());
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
    EXPECT_FALSE(form_->layoutButton(layout.name)->GetValue()) << layout.name;
  EXPECT_FALSE(form_->scriptButton("Tamil")->GetValue());
  EXPECT_FALSE(form_->scriptButton("Tamili/Brahmi")->GetValue());
  Click(form_->layoutButton("Velmor-7"));
  EXPECT_EQ(Stored(kKeyboardLayoutKey), "Velmor-7");
  Click(form_->scriptButton("Tamili/Brahmi"));
  EXPECT_EQ(Stored(kTargetScriptKey), "Tamili/Brahmi");
}

TEST_F(SettingsWindowTest, TheDarkThemeWritesItsKeyAndColoursTheForm) {
  Open();
  SegmentedControl* theme = form_->segments(kAppThemeKey);
  EXPECT_EQ(theme->selection(), 2);  // system while the key is absent
  Click(theme->segment(1));
  EXPECT_EQ(Stored(kAppThemeKey), "dark");
  EXPECT_TRUE(broadcast_.empty());  // the theme has no broadcast
  EXPECT_EQ(form_->GetBackgroundColour(), ColoursFor(AppTheme::Dark).background);
  velmor::testing::RunEventLoopFor(100);
  velmor::testing::SaveScreenshot(frame_, "SettingsWindow.DarkForm");
  Click(theme->segment(0));
  EXPECT_EQ(Stored(kAppThemeKey), "light");
  EXPECT_EQ(form_->GetBackgroundColour(), ColoursFor(AppTheme::Light).background);
}

TEST_F(SettingsWindowTest, OneWindowHoweverOftenItIsOpened) {
  Open();
  const wxSize minimum = form_->GetMinSize();
  EXPECT_GE(frame_->GetClientSize().x, minimum.x);
  EXPECT_GE(frame_->GetClientSize().y, minimum.y);
  EXPECT_EQ(frame_->GetTitle(), "Velmor Kivra Settings");

  std::unique_ptr<SettingsWindow> other = shell_.createSettingsWindow();
  window_->show();
  other->show();
  EXPECT_EQ(shell_.settingsFrame(), frame_);
  int titled = 0;
  for (wxWindow* window : wxTopLevelWindows) titled += window->GetLabel() == "Velmor Kivra Settings";
  EXPECT_EQ(titled, 1);

  // The first controller's close leaves the window the other one showed.
  window_->close();
  EXPECT_TRUE(frame_->IsShown());

  // The close button hides it; the next opening shows it with the values of now.
  velmor::testing::CaptureFd log(2);
  frame_->Close();
  velmor::testing::RunEventLoopFor(100);
  EXPECT_FALSE(frame_->IsShown());
  preferences_->setShowAnnotations(true);
  window_->show();
  velmor::testing::RunEventLoopFor(100);
  EXPECT_EQ(shell_.settingsFrame(), frame_);
  EXPECT_TRUE(frame_->IsShown());
  EXPECT_TRUE(form_->checkBox(kShowAnnotationsKey)->GetValue());
  // Just opened, the window stays when its controller is deactivated (the
  // focus moving into it deactivates the client's controller); later it goes.
  window_->close();
  EXPECT_TRUE(frame_->IsShown());
  velmor::testing::RunEventLoopFor(1100);
  EXPECT_TRUE(frame_->IsActive());
  window_->close();
  EXPECT_TRUE(frame_->IsShown());  // the person is using it
  auto* client = new wxFrame(nullptr, wxID_ANY, "client");
  client->Show();
  client->Raise();
  client->SetFocus();
  velmor::testing::WaitFor([&] { return !frame_->IsActive(); }, 3000);
  window_->close();
  EXPECT_FALSE(frame_->IsShown());
  client->Destroy();
  const std::string lines = log.Finish();
  EXPECT_NE(lines.find("PREFERENCE_WINDOW: Window close requested"), std::string::npos) << lines;
  EXPECT_NE(lines.find("PREFERENCE_WINDOW: Window will close"), std::string::npos) << lines;
}

}  // namespace
}  // namespace velmor::ime::testing
