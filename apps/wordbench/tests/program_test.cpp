// The built program started as a child process, as the desktop starts it.
#include <gtest/gtest.h>
#include <wx/uiaction.h>

#include <csignal>
#include <filesystem>

#include "apps/wordbench/KivraPDictApp.h"
#include "apps/wordbench/tests/frame_test_support.h"
#include "testing/child_program.h"
#include "testing/gui_test_support.h"
#include "testing/test_support.h"

namespace velmor::wordbench::testing {
namespace {

using velmor::testing::ChildProgram;

const std::filesystem::path kProgram = WORDBENCH_PROGRAM;
constexpr char kTitle[] = "Velmor Personal Wordbench";

class Program : public ::testing::Test {
 protected:
  void SetUp() override { ResetEditorState(); }
};

TEST_F(Program, FirstStartOnAnEmptyHomeCreatesAndSeedsTheStore) {
  ASSERT_FALSE(std::filesystem::exists(StorePath()));
  {
    // Its log on standard error; the icon's path is a debug line.
    ChildProgram program(kProgram, {}, {{"VELMOR_DEBUG", "1"}});
    ASSERT_TRUE(velmor::testing::WaitForWindowOf(program.Pid())) << program.Errors();
    ASSERT_TRUE(program.WaitForErrors("Icon path: "));
    EXPECT_TRUE(std::filesystem::exists(StorePath()));
    const std::string said = program.Errors();
    EXPECT_NE(said.find("Successfully imported 6 shortcuts."), std::string::npos) << said;
    EXPECT_NE(said.find("Icon path: " + (kProgram.parent_path() / "resources/Kivra_Icon.png").string()),
              std::string::npos)
        << said;
    velmor::testing::RunEventLoopFor(500);
    velmor::testing::SaveScreenshotOfProcess(program.Pid());
    userdict::QuorinUserDictionary store;
    ASSERT_TRUE(store.initialize(StorePath()));
    EXPECT_GT(store.getListedWordCount(), 0);
    EXPECT_GT(store.getAnnotationCount(), 0);
    EXPECT_FALSE(store.getBlacklistedWords().empty());
  }
  // A store that holds words is not seeded again.
  ChildProgram again(kProgram, {}, {{"VELMOR_DEBUG", "1"}});
  ASSERT_TRUE(velmor::testing::WaitForWindowOf(again.Pid())) << again.Errors();
  ASSERT_TRUE(again.WaitForErrors("Icon path: "));
  EXPECT_EQ(again.Errors().find("Successfully imported"), std::string::npos);
}

TEST_F(Program, AStoreThatCannotBeOpenedIsNamedAndTheProgramEnds) {
  velmor::testing::WriteFile(StorePath(), std::string(4096, 'x'));
  ChildProgram program(kProgram);
  std::optional<wxRect> box;
  ASSERT_TRUE(velmor::testing::WaitFor([&] { return (box = velmor::testing::FindWindowTitled(kTitle)).has_value(); }))
      << program.Errors();
  velmor::testing::RunEventLoopFor(300);
  velmor::testing::SaveScreenshotOfProcess(program.Pid());
  // OK, as a user presses it: the pointer over the box, then Return.
  wxUIActionSimulator user;
  user.MouseMove(box->x + box->width / 2, box->y + box->height / 2);
  velmor::testing::RunEventLoopFor(200);
  user.Char(WXK_RETURN);
  const auto status = program.WaitForExit();
  ASSERT_TRUE(status.has_value()) << "the program still runs";
  EXPECT_NE(*status, 0);
  EXPECT_EQ(velmor::testing::ReadFile(StorePath()), std::string(4096, 'x'));  // left as it was
}

TEST_F(Program, CommandLinesThatDoNotParseShowTheUsage) {
  for (const std::vector<std::string>& arguments : {std::vector<std::string>{"one", "two"}, {"-x"}}) {
    ChildProgram program(kProgram, arguments);
    const auto status = program.WaitForExit();
    ASSERT_TRUE(status.has_value());
    EXPECT_NE(*status, 0);
    EXPECT_NE(program.Errors().find("Usage"), std::string::npos) << program.Errors();
  }
  EXPECT_FALSE(std::filesystem::exists(StorePath()));  // no window, no store
}

TEST(LaunchUrl, OnlyTheEditorsOwnUrlShowsItsQuery) {
  const struct {
    const char* url;
    const char* message;
  } cases[] = {
      {"kivrapersdict://action/fromKivrIME?x=1", "Launched from KivrIME with parameters: x=1"},
      {"kivrapersdict://action/fromKivrIME", "Launched from KivrIME with parameters: "},
      {"kivrapersdict://action/fromKivrIME?a=1&b=%20c", "Launched from KivrIME with parameters: a=1&b=%20c"},
      {"kivramacwordlist://action/fromKivraIME", ""},
      {"KIVRAPERSDICT://action/fromKivrIME?x=1", ""},
      {"kivrapersdict://action/other?x=1", ""},
      {"not a url", ""},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(LaunchMessageFor(c.url), c.message) << c.url;
}

// Launches that come while a launch box is open (a burst of 200) do not
// stack a box each: they wait, the last one is shown when the box closes,
// and then the next launch shows its box at once again.
TEST(LaunchUrl, ABurstOfLaunchesShowsOneBoxAtATime) {
  auto url = [](int n) { return wxString::Format("kivrapersdict://action/fromKivrIME?n=%d", n); };
  {
    DialogScript boxes({[&](wxDialog*) {
                          for (int n = 1; n <= 200; ++n) EXPECT_TRUE(KivraPDictApp::HandleCustomURL(url(n)));
                          return wxID_OK;
                        },
                        Reply(wxID_OK)});
    EXPECT_TRUE(KivraPDictApp::HandleCustomURL(url(0)));
    ASSERT_EQ(boxes.seen.size(), 2u);
    EXPECT_EQ(boxes.seen[0].message, "Launched from KivrIME with parameters: n=0");
    EXPECT_EQ(boxes.seen[1].message, "Launched from KivrIME with parameters: n=200");
  }
  DialogScript again({Reply(wxID_OK)});
  EXPECT_TRUE(KivraPDictApp::HandleCustomURL(url(201)));
  ASSERT_EQ(again.seen.size(), 1u);
  EXPECT_EQ(again.seen[0].message, "Launched from KivrIME with parameters: n=201");
}

TEST_F(Program, LaunchUrlsAndASecondStart) {
  {
    // The editor's own URL: its query in a message box (the toolkit's
    // default caption, which GTK leaves off the title) before the window.
    ChildProgram program(kProgram, {"kivrapersdict://action/fromKivrIME?x=1"});
    const auto shown = velmor::testing::WaitForWindowOf(program.Pid());
    ASSERT_TRUE(shown) << program.Errors();
    EXPECT_LT(shown->height, 300);  // the box, not the main window
    velmor::testing::RunEventLoopFor(300);
    velmor::testing::SaveScreenshotOfProcess(program.Pid(), "Program.LaunchedFromTheInputMethod");
  }
  // The launchers' URL only starts the editor; a second start hands its URL
  // to the running copy and ends.
  ChildProgram first(kProgram, {"kivramacwordlist://action/fromKivraIME"});
  const auto window = velmor::testing::WaitForWindowOf(first.Pid());
  ASSERT_TRUE(window) << first.Errors();
  EXPECT_EQ(window->GetSize(), wxSize(kInitialWidth, kInitialHeight));
  ChildProgram second(kProgram, {"kivrapersdict://action/fromKivrIME?y=2"});
  EXPECT_EQ(second.WaitForExit(), 0) << second.Errors();
  EXPECT_TRUE(first.Running());
  velmor::testing::RunEventLoopFor(500);
  velmor::testing::SaveScreenScreenshot("Program.SecondStartHandedOver");
}

TEST(DesktopEntry, DeclaresBothSchemesAndTakesTheUrl) {
  const std::string entry =
      velmor::testing::ReadFile(velmor::testing::SourceDir() / "apps/wordbench/Wordbench.desktop");
  EXPECT_NE(entry.find("Exec=Wordbench %u\n"), std::string::npos) << entry;
  EXPECT_NE(entry.find("MimeType=x-scheme-handler/kivrapersdict;x-scheme-handler/kivramacwordlist;\n"),
            std::string::npos);
  EXPECT_NE(entry.find("Icon=Wordbench\n"), std::string::npos);
}

}  // namespace
}  // namespace velmor::wordbench::testing
