// Copies of skeleton_demo started as separate processes, as the desktop
// starts the programs: the second copy hands its URL or selection to the
// first and ends; a socket left by a crashed copy is taken over; a refused
// folder leaves the program running without the guard.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <wx/clipbrd.h>
#include <wx/dataobj.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/private_dir.h"
#include "testing/child_program.h"
#include "testing/gui_test_support.h"
#include "testing/processes.h"
#include "testing/test_support.h"

namespace {

namespace fs = std::filesystem;
using velmor::testing::ChildProgram;

fs::path SocketFile() { return fs::path(std::getenv("XDG_RUNTIME_DIR")) / "velmor" / "skeleton_demo.sock"; }

std::unique_ptr<ChildProgram> StartDemo(std::vector<std::string> arguments = {},
                                        const ChildProgram::Environment& environment = {}) {
  return std::make_unique<ChildProgram>(SKELETON_DEMO, std::move(arguments), environment);
}

// Starts the first copy and waits until it has its window.
std::unique_ptr<ChildProgram> StartFirst(const ChildProgram::Environment& environment = {}) {
  auto first = StartDemo({}, environment);
  EXPECT_TRUE(first->WaitForOutput("role: first")) << first->Output() << first->Errors();
  EXPECT_TRUE(velmor::testing::WaitForWindowOf(first->Pid()).has_value());
  return first;
}

void Quit(ChildProgram& first) {
  auto quit = StartDemo({"skeleton-demo://quit"});
  EXPECT_EQ(velmor::testing::RunToExit(*quit), 0) << quit->Errors();
  EXPECT_EQ(first.WaitForExit(), 0) << first.Errors();
}

TEST(SkeletonDemo, TheSecondCopyHandsItsUrlToTheFirstAndEnds) {
  auto first = StartFirst();
  EXPECT_TRUE(fs::exists(SocketFile()));

  const std::string url = "kivratamildict://lookup?word=அம்மா";
  auto second = StartDemo({url});
  EXPECT_EQ(velmor::testing::RunToExit(*second), 0) << second->Errors();
  EXPECT_NE(second->Output().find("role: handed-over"), std::string::npos) << second->Output();
  ASSERT_TRUE(first->WaitForOutput("received url: " + url)) << first->Output();

  // A copy without an argument only asks the running one to come forward.
  auto third = StartDemo();
  EXPECT_EQ(velmor::testing::RunToExit(*third), 0);
  EXPECT_TRUE(first->WaitForOutput("received activate: ")) << first->Output();

  // What the running copy shows of the hand-over (the Tamil word whole).
  auto again = StartDemo({url});
  EXPECT_EQ(velmor::testing::RunToExit(*again), 0);
  ASSERT_TRUE(first->WaitForOutput("received url: " + url + "\nreceived activate: \nreceived url: " + url));
  velmor::testing::RunEventLoopFor(300);
  velmor::testing::SaveScreenshotOfProcess(first->Pid());

  Quit(*first);
  EXPECT_FALSE(fs::exists(SocketFile()));
}

TEST(SkeletonDemo, TheSelectionEntryPointHandsOverTheSelectedText) {
  auto first = StartFirst();
  const wxString selected = wxString::FromUTF8("தமிழ் உரை to read");
  velmor::testing::OfferText(selected, true);

  auto reader = StartDemo({"--selection"});
  EXPECT_EQ(velmor::testing::RunToExit(*reader), 0) << reader->Errors();
  EXPECT_TRUE(first->WaitForOutput("received text: " + selected.utf8_string())) << first->Output();
  Quit(*first);
}

TEST(SkeletonDemo, ASocketNobodyAnswersOnIsTakenOver) {
  ASSERT_TRUE(velmor::testing::LeaveStaleSocket(SocketFile()));
  ASSERT_TRUE(fs::exists(SocketFile()));

  auto first = StartFirst();
  auto second = StartDemo({"x-test://after-stale"});
  EXPECT_EQ(velmor::testing::RunToExit(*second), 0);
  EXPECT_TRUE(first->WaitForOutput("received url: x-test://after-stale"));

  // A copy killed outright leaves its socket behind too.
  first->Signal(SIGKILL);
  EXPECT_EQ(first->WaitForExit(), 128 + SIGKILL);
  EXPECT_TRUE(fs::exists(SocketFile()));
  auto next = StartFirst();
  auto later = StartDemo({"x-test://after-crash"});
  EXPECT_EQ(velmor::testing::RunToExit(*later), 0);
  EXPECT_TRUE(next->WaitForOutput("received url: x-test://after-crash"));
  Quit(*next);
}

TEST(SkeletonDemo, LockOnlyAndAnUnreachableCopy) {
  const ChildProgram::Environment lockOnly = {{"SKELETON_DEMO_LOCK_ONLY", "1"}};
  auto first = StartFirst(lockOnly);
  EXPECT_FALSE(fs::exists(SocketFile()));
  auto second = StartDemo({}, lockOnly);
  EXPECT_EQ(velmor::testing::RunToExit(*second), 0);
  EXPECT_NE(second->Output().find("role: another-runs"), std::string::npos);

  // A copy that wants to hand over finds nobody listening, and says so on
  // standard error also while its log goes only to the system's.
  auto third = StartDemo({"x-test://lost"}, {{"VELMOR_LOG_STDERR", "0"}});
  EXPECT_EQ(velmor::testing::RunToExit(*third), 3);
  EXPECT_NE(third->Output().find("role: unreachable"), std::string::npos);
  EXPECT_NE(third->Errors().find("Another copy is running, but unable to communicate with it: the running copy did not "
                                 "answer within 15 s\n"),
            std::string::npos)
      << third->Errors();
  first->Signal(SIGTERM);
  first->WaitForExit();
}

TEST(SkeletonDemo, AFolderOpenToOthersIsRefused) {
  const fs::path run = velmor::testing::MakeTempDir("run");
  fs::create_directory(run / "velmor");
  fs::permissions(run / "velmor", fs::perms::all, fs::perm_options::replace);
  auto demo = StartDemo({}, {{"XDG_RUNTIME_DIR", run.string()}});
  ASSERT_TRUE(demo->WaitForOutput("role: unguarded")) << demo->Output() << demo->Errors();
  EXPECT_NE(demo->Errors().find("open to other users"), std::string::npos) << demo->Errors();
  EXPECT_TRUE(fs::is_empty(run / "velmor"));
  demo->Signal(SIGTERM);
  demo->WaitForExit();
}

TEST(SkeletonDemo, AnUnknownOptionShowsTheUsage) {
  auto demo = StartDemo({"--bogus"});
  EXPECT_EQ(velmor::testing::RunToExit(*demo), 2);
  EXPECT_NE(demo->Errors().find("Usage"), std::string::npos) << demo->Errors();
  EXPECT_FALSE(fs::exists(SocketFile()));
}

// Killed politely (SIGTERM, or Ctrl+C in a terminal), a program ends as when
// its window closes: what it made is removed (here its socket) and it exits
// with status 0.
TEST(SkeletonDemo, SigtermAndSigintEndItCleanly) {
  for (const int signal : {SIGTERM, SIGINT}) {
    auto first = StartFirst();
    ASSERT_EQ(::kill(first->Pid(), signal), 0);
    EXPECT_EQ(first->WaitForExit(), 0) << signal << first->Errors();
    EXPECT_FALSE(fs::exists(SocketFile())) << signal;
  }
}

// Whatever boxes are open when the signal comes, of whatever kind (GTK's own
// message box, wx's, a dialog of the program, the file chooser) and however
// many over each other, the program ends as when its window closes: each box
// answers Cancel, the innermost first; a box the code asks for afterwards
// answers Cancel without being shown; the socket is removed.
TEST(SkeletonDemo, ASignalEndsItWhateverBoxesAreOpen) {
  struct Case {
    const char* name;
    bool firstAtStart;               // the first box is asked for by the start's own URL
    std::vector<std::string> boxes;  // each over the one before
    int signal;
  };
  const Case cases[] = {
      {"GTK's box", false, {"native"}, SIGTERM},
      {"GTK's box over wx's", false, {"generic", "native"}, SIGINT},
      {"three deep", false, {"native", "generic", "dialog"}, SIGTERM},
      {"GTK's box over GTK's", false, {"native", "native"}, SIGTERM},
      {"the file chooser", false, {"dialog", "file"}, SIGTERM},
      {"a box while it starts", true, {"native"}, SIGTERM},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.name);
    std::unique_ptr<ChildProgram> first;
    for (std::size_t i = 0; i < each.boxes.size(); ++i) {
      // The first box asks for another once it is answered: that one must
      // not show.
      const std::string url = "skeleton-demo://ask/" + each.boxes[i] + (i == 0 ? "/native" : "");
      if (i == 0 && each.firstAtStart) {
        first = StartDemo({url});
      } else {
        if (!first) first = StartFirst();
        auto hand = StartDemo({url});
        EXPECT_EQ(velmor::testing::RunToExit(*hand), 0) << hand->Errors();
      }
      const std::string title = "box " + std::to_string(i + 1) + " (" + each.boxes[i] + ")";
      ASSERT_TRUE(velmor::testing::PollUntil([&] { return velmor::testing::FindWindowTitled(title).has_value(); }))
          << title << first->Errors();
    }
    velmor::testing::SaveScreenScreenshot(std::string("SkeletonDemo.ASignalEndsItWhateverBoxesAreOpen.") +
                                          std::to_string(&each - cases));
    first->Signal(each.signal);
    EXPECT_EQ(first->WaitForExit(), 0) << first->Errors();
    EXPECT_NE(first->Errors().find("Ending on signal " + std::to_string(each.signal)), std::string::npos)
        << first->Errors();
    std::vector<std::string> expected;
    for (auto box = each.boxes.rbegin(); box != each.boxes.rend(); ++box)
      expected.push_back("answered " + *box + ": cancel");
    expected.push_back("answered native: cancel");
    std::vector<std::string> answered;
    std::istringstream output(first->Output());
    for (std::string line; std::getline(output, line);)
      if (line.rfind("answered ", 0) == 0) answered.push_back(line);
    EXPECT_EQ(answered, expected) << first->Output();
    EXPECT_FALSE(fs::exists(SocketFile()));
  }
}

// The private folders of processes that ended without removing them
// (killed, crashed) are removed when a program starts; those of running
// processes are left.
TEST(SkeletonDemo, StaleFoldersOfEndedProcessesAreRemovedAtStart) {
  const pid_t ended = ::fork();
  if (ended == 0) ::_exit(0);
  ASSERT_GT(ended, 0);
  ASSERT_EQ(::waitpid(ended, nullptr, 0), ended);
  const fs::path folder = velmor::platform::PrivateRuntimeDir();
  const fs::path stale = folder / ("tarnel-reader-" + std::to_string(ended) + "-a1B2c3");
  const fs::path running = folder / ("dictunpack-" + std::to_string(::getpid()) + "-Z9y8X7");
  const fs::path other = folder / ("notes-" + std::to_string(ended) + "-qwerty");  // a file, not a folder
  for (const auto& made : {stale, running}) {
    fs::create_directory(made);
    fs::permissions(made, fs::perms::owner_all, fs::perm_options::replace);
    velmor::testing::WriteFile(made / "spoken.wav", "RIFF");
  }
  velmor::testing::WriteFile(other, "kept");

  auto first = StartFirst();
  EXPECT_FALSE(fs::exists(stale));
  EXPECT_TRUE(fs::exists(running / "spoken.wav"));
  EXPECT_TRUE(fs::exists(other));
  Quit(*first);
  fs::remove_all(running);
  fs::remove(other);
}

}  // namespace
