// The program as the desktop starts it: copies of VelmorDictionaryManager as
// child processes. A later copy hands its look-up URL (either scheme) or its
// selected text to the running copy and ends; a socket left by a crashed
// copy does not block the next start; a copy that cannot reach the running
// one says so.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>
#include <wx/clipbrd.h>
#include <wx/dataobj.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "apps/dictionary/data/DictionaryManager.h"
#include "apps/dictionary/data/testing/DictionaryServiceStandin.h"
#include "apps/dictionary/data/tests/dictionary_fixture.h"
#include "platform/single_instance.h"
#include "shared/text/PathHelpers.h"
#include "testing/child_program.h"
#include "testing/gui_test_support.h"
#include "testing/processes.h"
#include "testing/test_support.h"

namespace velmor::dictapp {

namespace {

namespace fs = std::filesystem;
using velmor::testing::ChildProgram;
using velmor::testing::PollUntil;

constexpr char kInstance[] = "KivraTamilDict_UniqueInstance";
const std::string kAmma = "அம்மா";
const std::string kAmmaEncoded = "%E0%AE%85%E0%AE%AE%E0%AF%8D%E0%AE%AE%E0%AE%BE";

fs::path SocketFile() {
  return fs::path(std::getenv("XDG_RUNTIME_DIR")) / "velmor" / (std::string(kInstance) + ".sock");
}

class ProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("VELMOR_DICTIONARY_SERVICE_URL", m_service.BaseUrl().c_str(), 1);
    // The trace lines of the look-ups (words the user chose) are written
    // only with the debug setting on.
    setenv("VELMOR_DEBUG", "1", 1);
    const std::string path = text::GetDictionaryPath();
    { dictdata::DictionaryManager tables(path); }
    velmor::dictdata::testing::RawDb db(path);
    db.exec("INSERT INTO sources (id, description) VALUES (1, 'Tamil-English Glossary')");
    db.exec("INSERT INTO dictionary (word, definition, source) VALUES ('அம்மா', 'mother', 1), ('river', 'ஆறு', 1)");
  }

  static std::unique_ptr<ChildProgram> Start(std::vector<std::string> arguments = {}) {
    return std::make_unique<ChildProgram>(VELMOR_DICTIONARY_PROGRAM, std::move(arguments));
  }
  // Starts the running copy and waits for its window.
  static std::unique_ptr<ChildProgram> StartFirst(std::vector<std::string> arguments = {}) {
    auto first = Start(std::move(arguments));
    EXPECT_TRUE(velmor::testing::WaitForWindowOf(first->Pid()).has_value()) << first->Errors();
    return first;
  }
  static bool WaitForError(ChildProgram& program, const std::string& text) {
    return velmor::testing::WaitFor([&] { return program.Errors().find(text) != std::string::npos; });
  }

  velmor::dictdata::testing::DictionaryServiceStandin m_service;
};

TEST_F(ProgramTest, ALaterCopyHandsItsUrlToTheRunningCopyAndEnds) {
  auto first = StartFirst();
  EXPECT_TRUE(fs::exists(SocketFile()));

  // The input method's look-up URL reaches the running copy's search field.
  auto second = Start({"kivramactamildict://lookup?word=" + kAmmaEncoded});
  EXPECT_EQ(velmor::testing::RunToExit(*second), 0) << second->Errors();
  ASSERT_TRUE(WaitForError(*first, "OnTextChanged called with '" + kAmma + "'")) << first->Errors();
  EXPECT_NE(first->Errors().find("Decoded word: " + kAmma), std::string::npos);
  EXPECT_FALSE(velmor::testing::FindWindowTitled("Error").has_value());
  velmor::testing::RunEventLoopFor(1500);
  velmor::testing::SaveScreenshotOfProcess(first->Pid());

  // The program's other scheme too.
  auto third = Start({"kivratamildict://lookup?word=river"});
  EXPECT_EQ(velmor::testing::RunToExit(*third), 0);
  EXPECT_TRUE(WaitForError(*first, "OnTextChanged called with 'river'")) << first->Errors();

  // The launch URL and a copy without an argument only bring it forward;
  // another scheme is not looked up.
  for (const std::vector<std::string>& arguments : std::vector<std::vector<std::string>>{
           {"kivramactamildict://action/fromKivraIME"}, {}, {"https://lookup?word=elsewhere"}}) {
    auto later = Start(arguments);
    EXPECT_EQ(velmor::testing::RunToExit(*later), 0) << later->Errors();
  }
  EXPECT_TRUE(WaitForError(*first, "Received URL: kivramactamildict://action/fromKivraIME"));
  velmor::testing::RunEventLoopFor(500);
  EXPECT_EQ(first->Errors().find("Decoded word: elsewhere"), std::string::npos) << first->Errors();
  EXPECT_TRUE(first->Running());

  first->Signal(SIGTERM);
  EXPECT_TRUE(first->WaitForExit().has_value());
}

TEST_F(ProgramTest, TheFirstCopyLooksUpTheUrlItWasStartedWith) {
  auto first = StartFirst({"kivramactamildict://lookup?word=river%20" + kAmmaEncoded});
  EXPECT_TRUE(WaitForError(*first, "OnTextChanged called with 'river'")) << first->Errors();
  first->Signal(SIGTERM);
  first->WaitForExit();
}

// Whether the process has a file whose name holds `name` mapped.
bool Maps(pid_t pid, const std::string& name) {
  std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
  std::string line;
  while (std::getline(maps, line))
    if (line.find(name) != std::string::npos) return true;
  return false;
}

bool HoldsWebEngine(pid_t pid) { return Maps(pid, "libwebkit2gtk"); }

bool HasRenderNode() {
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator("/dev/dri", error))
    if (entry.path().filename().string().rfind("renderD", 0) == 0) return true;
  return false;
}

// Whether a web engine process of the program's runs (its page view made).
bool RunsWebProcess(pid_t pid) {
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator("/proc", error)) {
    std::ifstream stat(entry.path() / "stat");
    std::string line;
    if (!std::getline(stat, line)) continue;
    const size_t open = line.find('('), close = line.rfind(')');
    if (open == std::string::npos || close == std::string::npos) continue;
    std::istringstream fields(line.substr(close + 1));
    std::string state;
    pid_t parent = 0;
    if (fields >> state >> parent && parent == pid &&
        line.substr(open + 1, close - open - 1).rfind("WebKitWeb", 0) == 0)
      return true;
  }
  return false;
}

TEST_F(ProgramTest, TheWebEngineIsLoadedWithTheFirstPageNotAtTheStart) {
  auto first = StartFirst();
  // Usable: the stores open and the history listed, without the engine.
  ASSERT_TRUE(WaitForError(*first, "Search history listed")) << first->Errors();
  EXPECT_FALSE(HoldsWebEngine(first->Pid()));

  auto second = Start({"kivratamildict://lookup?word=river"});
  EXPECT_EQ(velmor::testing::RunToExit(*second), 0) << second->Errors();
  EXPECT_TRUE(PollUntil([&] { return HoldsWebEngine(first->Pid()); })) << first->Errors();
  EXPECT_TRUE(WaitForError(*first, "WebView backend: ")) << first->Errors();
  EXPECT_TRUE(PollUntil([&] { return RunsWebProcess(first->Pid()); })) << first->Errors();
  velmor::testing::RunEventLoopFor(3000);
  velmor::testing::SaveScreenshotOfProcess(first->Pid());
  EXPECT_EQ(first->Errors().find("cannot be shown"), std::string::npos) << first->Errors();
  // Without a GPU the page is rendered by the web process alone: the
  // program's own process loads no GL driver (the software one brings LLVM).
  if (!HasRenderNode()) {
    EXPECT_FALSE(Maps(first->Pid(), "_dri.so"));
  }
  // Nor the SVG renderer: the window draws no SVG icon, its loading
  // indicator included.
  EXPECT_FALSE(Maps(first->Pid(), "librsvg"));
  first->Signal(SIGTERM);
  EXPECT_TRUE(first->WaitForExit().has_value());
}

TEST_F(ProgramTest, TheSelectionEntryPointLooksUpTheSelectedText) {
  auto first = StartFirst();
  const wxString selected = wxString::FromUTF8(kAmma + " river");
  velmor::testing::OfferText(selected, true);

  auto lookup = Start({"--selection"});
  EXPECT_EQ(velmor::testing::RunToExit(*lookup), 0) << lookup->Errors();
  // Looked up as it is: one text of two words.
  EXPECT_TRUE(WaitForError(*first, "Received word to lookup: " + kAmma + " river")) << first->Errors();
  EXPECT_TRUE(WaitForError(*first, "OnTextChanged called with '" + kAmma + " river'"));
  first->Signal(SIGTERM);
  first->WaitForExit();
}

TEST_F(ProgramTest, ASocketLeftByACrashedCopyDoesNotBlockTheNextStart) {
  ASSERT_TRUE(velmor::testing::LeaveStaleSocket(SocketFile()));

  auto first = StartFirst();
  auto later = Start({"kivratamildict://lookup?word=river"});
  EXPECT_EQ(velmor::testing::RunToExit(*later), 0) << later->Errors();
  EXPECT_TRUE(WaitForError(*first, "OnTextChanged called with 'river'")) << first->Errors();

  // Killed outright, the copy leaves its socket behind too.
  first->Signal(SIGKILL);
  EXPECT_EQ(first->WaitForExit(), 128 + SIGKILL);
  EXPECT_TRUE(fs::exists(SocketFile()));
  auto next = StartFirst();
  auto after = Start({"kivratamildict://lookup?word=" + kAmmaEncoded});
  EXPECT_EQ(velmor::testing::RunToExit(*after), 0) << after->Errors();
  EXPECT_TRUE(WaitForError(*next, "OnTextChanged called with '" + kAmma + "'")) << next->Errors();
  next->Signal(SIGTERM);
  next->WaitForExit();
}

TEST_F(ProgramTest, KilledWhileSettingUpTheShippedDataItsDecryptedCopyIsRemovedAtTheNextStart) {
  // A first start with the shipped data, which opens only with the
  // built-in key.
  unsetenv("VELMOR_DICTIONARY_KEY");
  const fs::path database = text::GetDictionaryPath();
  fs::remove(database);
  const fs::path runtime = SocketFile().parent_path();
  auto decryptedCopies = [&] {
    std::vector<fs::path> found;
    std::error_code error;
    for (auto item = fs::recursive_directory_iterator(runtime, error); !error && item != fs::end(item);
         item.increment(error)) {
      if (item->is_regular_file(error) && item->path().filename().string().rfind("dicttemp", 0) == 0 &&
          item->file_size(error) > 0) {
        found.push_back(item->path());
      }
    }
    return found;
  };

  auto first = Start();
  ASSERT_TRUE(PollUntil([&] { return !decryptedCopies().empty(); }, velmor::testing::kPatienceMs * 4))
      << first->Errors();
  first->Signal(SIGKILL);
  ASSERT_EQ(first->WaitForExit(), 128 + SIGKILL);
  const std::vector<fs::path> left = decryptedCopies();
  if (left.empty()) GTEST_SKIP() << "the set-up ended before it was killed";
  EXPECT_FALSE(fs::exists(database));

  // The next start removes it, and sets the data up whole.
  auto next = StartFirst();
  EXPECT_FALSE(fs::exists(left.front().parent_path()));
  ASSERT_TRUE(PollUntil([&] { return fs::exists(database); }, velmor::testing::kPatienceMs * 4)) << next->Errors();
  EXPECT_TRUE(PollUntil([&] { return decryptedCopies().empty(); }));
  next->Signal(SIGTERM);
  next->WaitForExit();
  for (const auto& item : fs::directory_iterator(database.parent_path()))
    EXPECT_EQ(item.path().extension(), ".data") << item.path();
}

TEST_F(ProgramTest, ACopyThatCannotReachTheRunningOneSaysSoAndEnds) {
  // Another copy holds the lock but never listens.
  auto lock = velmor::platform::InstanceLock::TryAcquire(kInstance, velmor::platform::InstanceLock::Mode::LockOnly);
  ASSERT_NE(lock, nullptr);
  auto copy = Start({"kivratamildict://lookup?word=river"});
  ASSERT_TRUE(velmor::testing::WaitFor([] { return velmor::testing::FindWindowTitled("Error").has_value(); }))
      << copy->Errors();
  velmor::testing::SaveScreenshot(*velmor::testing::FindWindowTitled("Error"));
  EXPECT_NE(copy->Errors().find("unable to communicate"), std::string::npos) << copy->Errors();
  EXPECT_TRUE(copy->Running());  // until the message is acknowledged
  copy->Signal(SIGTERM);
  copy->WaitForExit();
}

}  // namespace

}  // namespace velmor::dictapp
