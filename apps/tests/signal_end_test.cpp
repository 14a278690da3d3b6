// The desktop programs ended by SIGTERM or SIGINT (a logout, `kill`,
// Control+C) while boxes are open, as a person leaves them: each program
// ends as when its window closes, with status 0, whatever box is open and
// however many are open over each other, and leaves nothing in the user's
// private runtime folder (its socket, spoken sounds, private folders) but its
// lock file.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <system_error>
#include <vector>

#include "platform/preferences_suite.h"
#include "platform/private_dir.h"
#include "shared/text/UrlHelpers.h"
#include "testing/child_program.h"
#include "testing/gui_test_support.h"
#include "testing/test_support.h"
#include "testing/x11_screen.h"

namespace velmor::testing {
namespace {

namespace fs = std::filesystem;

// What the private runtime folder holds besides lock files (which stay by
// design: a lock is the kernel's, released when its process ends).
std::vector<std::string> LeftInRuntimeFolder() {
  std::vector<std::string> left;
  std::error_code error;
  const fs::path folder = velmor::platform::PrivateRuntimeDir();
  for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
    if (it->path().extension() != ".lock") left.push_back(it->path().lexically_relative(folder).string());
  std::sort(left.begin(), left.end());
  return left;
}

// Starts a copy of `program` with `arguments` that hands them to the
// running one, and waits until it has ended.
void HandOver(const char* program, const std::string& argument) {
  ChildProgram copy(program, {argument});
  EXPECT_EQ(RunToExit(copy), 0) << copy.Errors();
}

bool Xdotool(std::vector<std::string> arguments) {
  ChildProgram xdotool("/usr/bin/xdotool", std::move(arguments));
  return xdotool.WaitForExit() == 0;
}

// Opens the first entry of the program's first menu from the keyboard, as a
// person does once the program has settled (only its window titled `title`
// is shown): F10 opens the menu (a window GTK names after the program), Down
// and Return choose the entry.
std::function<void(ChildProgram&)> FirstMenuEntryOf(const char* path, const char* title) {
  return [path, title](ChildProgram& program) {
    ASSERT_TRUE(PollUntil([&] { return x11::WindowTitlesOf(program.Pid()) == std::vector<std::string>{title}; }))
        << program.Errors();
    const std::string menu = fs::path(path).filename().string();
    const auto menuShown = [&] {
      const std::vector<std::string> titles = x11::WindowTitlesOf(program.Pid());
      return std::find(titles.begin(), titles.end(), menu) != titles.end();
    };
    // A program still busy starting up on a loaded machine may not have the
    // focus yet when the key comes, or may show a short-lived window of its
    // own beside the main one: the window is found by its title each time,
    // and the key is pressed again while no menu shows.
    ASSERT_TRUE(PollUntil([&] {
      if (menuShown()) return true;
      const auto window = x11::FindTopLevelWindow(title);
      if (!window || !Xdotool({"windowfocus", "--sync", std::to_string(window->id)}) ||
          !Xdotool({"key", "--clearmodifiers", "F10"}))
        return false;
      return PollUntil(menuShown, 5000);
    })) << program.Errors();
    ASSERT_TRUE(Xdotool({"key", "--clearmodifiers", "Down", "Return"}));
  };
}

void SetAppGroupPreference(const std::string& key, const std::string& value) {
  auto suite = velmor::platform::PreferencesSuite::Open("group.com.velmor.kivra");
  ASSERT_TRUE(suite && suite->Set(key, value));
}

struct BoxCase {
  const char* name;
  const char* program;
  std::vector<std::string> arguments;
  // Done before the program starts.
  std::function<void()> prepare;
  // Opens the boxes once the program shows its window.
  std::function<void(ChildProgram&)> open;
  // The titles of the program's windows once they are open, sorted (a GTK
  // message box without a parent has none).
  std::vector<std::string> titles;
};

void PrintTo(const BoxCase& each, std::ostream* os) { *os << each.name; }

// A text whose reading lasts minutes, line by line.
std::string LongText() {
  std::string lines;
  for (int i = 0; i < 100; ++i) lines += "நேற்று மாலை நாங்கள் கடற்கரைக்குச் சென்றோம்\n";
  return lines;
}

const char kDamagedSettings[] = "{\"kKeyLastOsVersion\": tru";

std::vector<BoxCase> Cases() {
  const auto nothing = [] {};
  const auto none = [](ChildProgram&) {};
  return {
      {"WordListLaunchBox",
       VELMOR_WORDBENCH_PROGRAM,
       {},
       nothing,
       [](ChildProgram&) { HandOver(VELMOR_WORDBENCH_PROGRAM, "kivrapersdict://action/fromKivrIME?n=1"); },
       {"", "Velmor Personal Wordbench"}},
      {"ConsoleSystemUpdateBox",
       VELMOR_CONSOLE_PROGRAM,
       {},
       [] { SetAppGroupPreference("kKeyLastOsVersion", "Linux Debian GNU/Linux 11 (bullseye)"); },
       none,
       {"OS Change Detected", "Velmor Kivra"}},
      {"ConsoleSettingsBox",
       VELMOR_CONSOLE_PROGRAM,
       {},
       [] {
         auto suite = velmor::platform::PreferencesSuite::Open("group.com.velmor.kivra");
         WriteFile(suite->FilePath(), kDamagedSettings);
       },
       none,
       {"Settings", "Velmor Kivra"}},
      {"ReaderCannotReadOverReadAFile",
       VELMOR_READER_PROGRAM,
       {"tarnelmacreader://read?text=" + text::urlEncode(LongText())},
       nothing,
       [](ChildProgram& reader) {
         // Lines spoken ahead wait in the reader's folder.
         ASSERT_TRUE(PollUntil([] {
           for (const std::string& left : LeftInRuntimeFolder())
             if (fs::path(left).extension() == ".wav") return true;
           return false;
         })) << reader.Errors();
         const fs::path file = MakeTempDir("files") / "notes.txt";
         WriteFile(file, "அம்மா");
         HandOver(VELMOR_READER_PROGRAM, "tarnelmacreader://read?file=" + text::urlEncode(file.string()));
         ASSERT_TRUE(PollUntil([] { return FindWindowTitled("Read a file?").has_value(); })) << reader.Errors();
         HandOver(VELMOR_READER_PROGRAM,
                  "tarnelmacreader://read?file=" + text::urlEncode((file.parent_path() / "gone.txt").string()));
       },
       {"Read a file?", "Tarnel Reader", "Tarnel Reader"}},
      {"DictionaryFileChooser",
       VELMOR_DICTIONARY_PROGRAM,
       {},
       nothing,
       FirstMenuEntryOf(VELMOR_DICTIONARY_PROGRAM, "Velmor Dictionary Manager"),
       {"Open file", "Velmor Dictionary Manager"}},
      {"PaletteCategoryDialog",
       VELMOR_PALETTE_PROGRAM,
       {},
       nothing,
       FirstMenuEntryOf(VELMOR_PALETTE_PROGRAM, "Velmor Character Palette"),
       {"Custom Characters", "Velmor Character Palette"}},
  };
}

class SignalWithBoxesOpen : public ::testing::TestWithParam<BoxCase> {};

TEST_P(SignalWithBoxesOpen, EndsCleanly) {
  const BoxCase& each = GetParam();
  for (const int signal : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(signal);
    each.prepare();
    // The programs' web services are pointed nowhere.
    const std::string nowhere = "http://127.0.0.1:1";
    ChildProgram program(each.program, each.arguments,
                         {{"VELMOR_FONT_SERVICE_URL", nowhere},
                          {"VELMOR_DICTIONARY_SERVICE_URL", nowhere},
                          {"VELMOR_ACTIVITY_SERVICE_URL", nowhere}});
    ASSERT_TRUE(WaitForWindowOf(program.Pid()).has_value()) << program.Errors();
    each.open(program);
    std::vector<std::string> titles;
    const auto open = [&] {
      titles = x11::WindowTitlesOf(program.Pid());
      std::sort(titles.begin(), titles.end());
      return titles == each.titles;
    };
    ASSERT_TRUE(PollUntil(open)) << ::testing::PrintToString(titles) << program.Errors();
    RunEventLoopFor(300);
    SaveScreenScreenshot(std::string("SignalWithBoxesOpen.") + each.name + "." + std::to_string(signal));

    program.Signal(signal);
    EXPECT_EQ(program.WaitForExit(), 0) << program.Errors();
    EXPECT_NE(program.Errors().find("Ending on signal " + std::to_string(signal)), std::string::npos)
        << program.Errors();
    EXPECT_EQ(LeftInRuntimeFolder(), std::vector<std::string>{});
  }
}

INSTANTIATE_TEST_SUITE_P(DesktopPrograms, SignalWithBoxesOpen, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<BoxCase>& info) { return info.param.name; });

}  // namespace
}  // namespace velmor::testing
