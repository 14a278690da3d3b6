// The typing tool over the whole controller and the build's default model.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "testing/child_program.h"
#include "testing/raw_db.h"
#include "testing/small_disk.h"
#include "testing/test_support.h"
#include "userdict/DatabaseKey.h"

namespace {

namespace fs = std::filesystem;

struct ToolRun {
  int status = -1;
  std::string out;
};

ToolRun ImeType(const std::string& args, const std::string& input = "") {
  const auto inputFile = velmor::testing::MakeTempDir("run") / "input.txt";
  velmor::testing::WriteFile(inputFile, input);
  const std::string command = std::string("'") + KIVRA_IME_TYPE + "' " + args + " < '" + inputFile.string() + "' 2>&1";
  ToolRun run;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return run;
  char buffer[4096];
  for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) run.out.append(buffer, n);
  const int status = pclose(pipe);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

TEST(KivraImeType, PrintsTheMarkedTextCandidatesAndTextAfterEachKey) {
  const ToolRun run = ImeType("--set spaceCommitsBestWord=false n a n d r i '<SPACE>'");
  EXPECT_EQ(run.status, 0) << run.out;
  // Seven lines, one a key, then the final text; the engine's own lines do not show.
  EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 8) << run.out;
  EXPECT_NE(run.out.find("i\tநன்றி\t[p1] "), std::string::npos) << run.out;
  EXPECT_NE(run.out.find(".நன்றி"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("<SPACE>\t\t-\tநன்றி \n= நன்றி \n"), std::string::npos) << run.out;
}

TEST(KivraImeType, LearnsAcrossLinesAndFollowsTheSettings) {
  const ToolRun run = ImeType("-q --set spaceCommitsBestWord=false", "a m m A <SPACE>\na m m A <SPACE>\na\n");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "அம்மா \nஅம்மா அம்மா \nஅம்மா அம்மா அ\n");
  const ToolRun learned = ImeType("--set spaceCommitsBestWord=false", "a m m A <SPACE>\na m m A <SPACE>\na\n");
  EXPECT_NE(learned.out.find("a\tஅ\t[p1] 1.அம்மா"), std::string::npos) << learned.out;
  EXPECT_EQ(ImeType("-q --set keyboardLayout=Tamil99 a k f").out, "அம்\n");
}

TEST(KivraImeType, ASignAfterBackspaceOverACandidatesSpaceFollowsItsPulli) {
  // A candidate chosen with a digit is committed with a space; Backspace
  // takes the space back and the sign key follows the word's last letter.
  for (const char* layout : {"Kivra", "'Inscript Tamil'"}) {
    SCOPED_TRACE(layout);
    const std::string settings = std::string("-q --set keyboardLayout=") + layout;
    const ToolRun chosen = ImeType(settings + " k 1");
    ASSERT_EQ(chosen.status, 0) << chosen.out;
    // The first candidate of the default model ends with a pulli.
    ASSERT_GE(chosen.out.size(), std::string("் \n").size());
    ASSERT_EQ(chosen.out.substr(chosen.out.size() - std::string("் \n").size()), "் \n") << chosen.out;
    const std::string word = chosen.out.substr(0, chosen.out.size() - 2);  // without " \n"
    const bool kivra = std::string(layout) == "Kivra";
    // Kivra's backslash (a second pulli) types nothing there; Inscript's ோ is ஓ.
    const ToolRun run = ImeType(settings + (kivra ? " k 1 '<BS>' '\\' '<SPACE>'" : " k 1 '<BS>' a '<SPACE>'"));
    EXPECT_EQ(run.out, word + (kivra ? " \n" : "ஓ \n"));
  }
}

// On a full disk the typed text still comes out, and the tool says which
// learned words were not stored and why, and fails; with space again the
// same typing stores them and succeeds.
TEST(KivraImeType, OnAFullDiskSaysTheWordsWereNotStoredAndFails) {
  if (const auto folder = velmor::testing::SmallDiskFolder()) {
    const std::string typed = "v a n a k k a m <SPACE>\nn a n d r i <SPACE>\n";
    for (const char* name : {"made before", "none yet"}) {
      SCOPED_TRACE(name);
      const auto support = *folder / name;
      std::filesystem::create_directories(support);
      const std::string userdict = (support / "kivrauser.data").string();
      const std::string args = "-q --set spaceCommitsBestWord=false --userdict '" + userdict + "'";
      if (std::string(name) == "made before") {
        ASSERT_EQ(ImeType(args, "a m m A <SPACE>\n").status, 0);
      }
      ASSERT_TRUE(velmor::testing::FillDisk(*folder));
      const ToolRun full = ImeType(args, typed);
      EXPECT_EQ(full.status, 1) << full.out;
      EXPECT_NE(full.out.find("வனக்கம் நன்றி \n"), std::string::npos) << full.out;
      EXPECT_NE(full.out.find("kivra-ime-type: Your user dictionary could not be opened: the disk it is on is full."),
                std::string::npos)
          << full.out;
      EXPECT_NE(full.out.find("kivra-ime-type: 1 learned word waits: the user dictionary " + userdict +
                              " cannot be written now\n"),
                std::string::npos)
          << full.out;
      EXPECT_NE(full.out.find("kivra-ime-type: 2 learned words are not stored: the user dictionary " + userdict +
                              " cannot be written: வனக்கம், நன்றி\n"),
                std::string::npos)
          << full.out;
      std::filesystem::remove(*folder / "filler");
      const ToolRun again = ImeType(args, typed);
      EXPECT_EQ(again.status, 0) << again.out;
      EXPECT_EQ(again.out.find("not stored"), std::string::npos) << again.out;
    }
    return;
  }
  velmor::testing::RunThisTestOnSmallDisk(2048);
}

// Words that waited while the disk was full and were stored once space came
// back, before the input ended: the tool says they waited, and succeeds.
TEST(KivraImeType, WordsStoredOnceSpaceReturnsEndInSuccess) {
  if (const auto folder = velmor::testing::SmallDiskFolder()) {
    const std::string userdict = (*folder / "kivrauser.data").string();
    const fs::path input = velmor::testing::MakeTempDir("input") / "keys";
    ASSERT_EQ(mkfifo(input.c_str(), 0600), 0);
    ASSERT_TRUE(velmor::testing::FillDisk(*folder));
    velmor::testing::ChildProgram tool(
        "/bin/sh",
        {"-c",
         std::string("exec '") + KIVRA_IME_TYPE + "' -q --set spaceCommitsBestWord=false --userdict \"$0\" < \"$1\"",
         userdict, input.string()});
    std::ofstream keys(input);
    keys << "v a n a k k a m <SPACE>" << std::endl;
    ASSERT_TRUE(tool.WaitForErrors("1 learned word waits")) << tool.Errors();
    fs::remove(*folder / "filler");
    keys << "n a n d r i <SPACE>" << std::endl;
    keys.close();
    EXPECT_EQ(tool.WaitForExit(), 0) << tool.Output() << tool.Errors();
    EXPECT_EQ(tool.Output(), "வனக்கம் \nவனக்கம் நன்றி \n");
    EXPECT_EQ(tool.Errors().find("not stored"), std::string::npos) << tool.Errors();
    velmor::testing::RawDb store(userdict, velmor::userdict::databaseKey());
    EXPECT_EQ(store.column("SELECT word FROM words WHERE word IN ('வனக்கம்', 'நன்றி') ORDER BY id"),
              (std::vector<std::string>{"வனக்கம்", "நன்றி"}));
    return;
  }
  velmor::testing::RunThisTestOnSmallDisk(2048);
}

TEST(KivraImeType, RefusesBadInput) {
  const ToolRun run = ImeType("'<NOPE>'");
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.out.find("unknown key name <NOPE>"), std::string::npos) << run.out;
  EXPECT_EQ(ImeType("--set novalue").status, 2);
  EXPECT_EQ(ImeType("--userdict /tmp/other.db a").status, 2);
}

}  // namespace
