// The uninstall guide: what it says, what Yes removes, and that it always
// records itself and checks with the service at once.
#include <gtest/gtest.h>
#include <wx/richtext/richtextctrl.h>

#include "apps/manager/console/SuiteUninstall.h"
#include "apps/manager/console/tests/console_window_fixture.h"
#include "shared/dialogs/BulletPointDialog.h"
#include "testing/child_program.h"

namespace velmor::console {

namespace {

namespace fs = std::filesystem;

using velmor::console::testing::ConsoleWindow;
using velmor::console::testing::FontFiles;
using velmor::console::testing::PrivateFontFolder;
using velmor::console::testing::WhenShown;
using velmor::testing::MessageBoxAnswerer;
using velmor::testing::Press;
using Activities = std::vector<std::pair<std::string, std::string>>;

class UninstallGuide : public ConsoleWindow {
 protected:
  // Opens the guide as the button does and answers it with `button`
  // (wxID_YES or wxID_NO); the "Confirm" box that follows a Yes is answered
  // with `confirm`, and a guide still open after that is answered No.
  // Returns the guide's text.
  wxString Answer(int button, int confirm, const std::string& screenshot = {}) {
    wxString text;
    MessageBoxAnswerer confirmation(confirm);
    WhenShown<dialogs::BulletPointDialog> guide([&](dialogs::BulletPointDialog* dialog) {
      text = dialog->GetTextControl()->GetValue();
      EXPECT_EQ(dialog->GetTitle(), "Uninstall Velmor Kivra");
      if (!screenshot.empty()) velmor::testing::SaveScreenshot(dialog, screenshot);
      Press(dialog->FindWindow(button));
      if (dialog->IsModal()) {
        m_stayedOpen = true;
        Press(dialog->FindWindow(wxID_NO));
      }
    });
    m_stayedOpen = false;
    Press(m_frame->m_uninstallButton);
    EXPECT_EQ(guide.Count(), 1);
    m_confirmations = confirmation.asked.size();
    return text;
  }
  std::size_t m_confirmations = 0;
  bool m_stayedOpen = false;
};

TEST_F(UninstallGuide, SaysItRemovesTheFontsAndDoesOnYes) {
  const fs::path opened = velmor::console::testing::RegisterRecordingFolderHandler();
  // The suite's install locations around the running program: the
  // programs' folder (the test's own) and the engine's folder beside it, as
  // installed (<prefix>/bin and <prefix>/libexec), which the build tree
  // does not have.
  const SuiteFolders folders = SuiteInstallFolders();
  EXPECT_EQ(folders.inputMethod, folders.programs.parent_path() / "libexec");
  ASSERT_FALSE(fs::exists(folders.inputMethod));
  StartConsole();
  ASSERT_FALSE(FontFiles().empty());
  const std::string lastCheck = Stored(kKeyLastFontCheck);
  const wxString text = Answer(wxID_YES, wxID_YES, "Console.UninstallGuide");
  EXPECT_EQ(m_confirmations, 1u);
  EXPECT_TRUE(
      text.Contains("This will delete the Velmor Kivra fonts installed for you so you can safely remove "
                    "Velmor Kivra from this computer."));
  EXPECT_FALSE(text.Contains("personal information"));
  EXPECT_TRUE(text.Contains("Please ensure that you have backed up your personal wordlist."));
  EXPECT_TRUE(text.Contains(folders.programs.string()));
  EXPECT_TRUE(text.Contains(folders.inputMethod.string()));
  EXPECT_TRUE(text.Contains("Are you ready to uninstall?"));

  EXPECT_TRUE(FontFiles().empty());
  EXPECT_FALSE(fs::exists(PrivateFontFolder() / ".installed"));
  // The folder that exists is shown in the file manager (which is given
  // its path), the other is not. Its whole line is waited for: the
  // handler makes the file before it writes to it.
  ASSERT_TRUE(velmor::testing::PollUntil(
      [&] { return fs::exists(opened) && velmor::testing::ReadFile(opened).ends_with('\n'); }));
  velmor::testing::RunEventLoopFor(300);
  EXPECT_EQ(velmor::testing::ReadFile(opened), folders.programs.string() + "\n");
  // The record goes out at once with an unlimited check.
  ASSERT_TRUE(WaitForChecks(2));
  EXPECT_FALSE(m_service.Checks()[1].QueryValues()["batch_activities"].empty());
  EXPECT_EQ(Stored(kKeyLastFontCheck), lastCheck);
}

TEST_F(UninstallGuide, NoOrAnUnconfirmedYesRemovesNothing) {
  const fs::path opened = velmor::console::testing::RegisterRecordingFolderHandler();
  StartConsole();
  const auto fonts = FontFiles();
  struct Case {
    int button, confirm;
    std::size_t confirmations;
    bool stayedOpen;  // an unconfirmed Yes returns to the guide
  };
  for (const Case& c : {Case{wxID_NO, wxID_YES, 0, false}, Case{wxID_YES, wxID_NO, 1, true}}) {
    const std::size_t checks = m_service.Checks().size();
    Answer(c.button, c.confirm);
    EXPECT_EQ(m_confirmations, c.confirmations);
    EXPECT_EQ(m_stayedOpen, c.stayedOpen);
    EXPECT_EQ(FontFiles(), fonts);
    // Recorded and sent all the same.
    ASSERT_TRUE(WaitForChecks(checks + 1));
    EXPECT_FALSE(m_service.Checks()[checks].QueryValues()["batch_activities"].empty());
    EXPECT_TRUE(PendingActivities().empty());
  }
  EXPECT_FALSE(velmor::testing::PollUntil([&] { return fs::exists(opened); }, 500));
}

TEST_F(UninstallGuide, AFontFolderThatCannotBeMadeIsReportedAndTheConsoleGoesOn) {
  // The suite's data folder is a file: the private font folder cannot be made.
  fs::remove_all(PrivateFontFolder().parent_path());
  velmor::testing::WriteFile(PrivateFontFolder().parent_path(), "not a folder");
  {
    MessageBoxAnswerer ok(wxID_OK);
    StartConsole();  // the start-up refresh fails the same way
    ASSERT_EQ(ok.asked.size(), 1u);
    EXPECT_EQ(ok.asked[0].caption, "Velmor Kivra Fonts");
    EXPECT_TRUE(ok.asked[0].message.StartsWith("The Velmor Kivra fonts could not be installed."));
  }
  EXPECT_EQ(Stored(kKeyLastOsVersion), "(absent)");

  MessageBoxAnswerer answers(wxID_YES);  // "Confirm", then the error box
  WhenShown<dialogs::BulletPointDialog> guide(
      [](dialogs::BulletPointDialog* dialog) { Press(dialog->FindWindow(wxID_YES)); });
  Press(m_frame->m_uninstallButton);
  ASSERT_EQ(answers.asked.size(), 2u);
  EXPECT_EQ(answers.asked[0].caption, "Confirm");
  EXPECT_TRUE(answers.asked[1].message.StartsWith("The Velmor Kivra fonts could not all be removed."));
  EXPECT_TRUE(m_frame->IsShown());
  ASSERT_TRUE(WaitForChecks(2));
}

}  // namespace

}  // namespace velmor::console
