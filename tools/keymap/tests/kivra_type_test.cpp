// The typing tool, run as a program.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>

#include "ime/services/InputMethodPreferences.h"
#include "platform/preferences_suite.h"
#include "testing/test_support.h"
#include "tools/keymap/LayoutNames.h"

namespace velmor::tools {
namespace {

struct ToolRun {
  int status = -1;
  std::string out;
};

// Runs kivra-type with `args` (shell words) and `input` on standard input.
ToolRun KivraType(const std::string& args, const std::string& input = "") {
  // popen gives a pipe in one direction only, used here for the output, so the input comes from a
  // file.
  const auto inputFile = velmor::testing::MakeTempDir("run") / "input.txt";
  velmor::testing::WriteFile(inputFile, input);
  // `args` is left unquoted for the shell to split, which is why tests quote '<BS>' themselves:
  // bare, it would be a redirection. stderr is merged into `out`, so messages can be searched
  // there and a stray one breaks an exact comparison.
  const std::string command = std::string("'") + KIVRA_TYPE + "' " + args + " < '" + inputFile.string() + "' 2>&1";
  ToolRun run;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return run;
  char buffer[4096];
  for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) run.out.append(buffer, n);
  const int status = pclose(pipe);
  // A tool that was killed by a signal gives -1, which no expected exit code equals.
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

// The automatic pulli works on pairs: the second h takes back one character and gives க்க, the
// third starts a new letter, and the fourth doubles that one.
TEST(KivraType, TypesKeysFromTheCommandLineStepByStep) {
  const ToolRun run = KivraType("--layout Tamil99 h h h h");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out,
            "h\tக\tக\n"
            "h\t␡1க்க\tக்க\n"
            "h\tக\tக்கக\n"
            "h\t␡1க்க\tக்கக்க\n"
            "= க்கக்க\n");
}

TEST(KivraType, ReadsOneSequencePerLineWithoutArguments) {
  // The empty second line gives no output line. With -q the U+200C between க் and ஷ comes out as
  // the character itself, not as its name.
  const ToolRun run = KivraType("-q", "n a n d r i\n\nk s h a\nk a <SPACE> k\n");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "நன்றி\nக்\u200Cஷ\nக க்\n");
  // The sign typed first sits on a placeholder. The f key removes both characters and gives கெ; h
  // then removes only the ெ and puts ொ in its place.
  const ToolRun steps = KivraType("-l 4", "b f h\n");
  EXPECT_EQ(steps.out,
            "b\t<ZWSP>ெ\t<ZWSP>ெ\n"
            "f\t␡2கெ\tகெ\n"
            "h\t␡1ொ\tகொ\n"
            "= கொ\n");
}

TEST(KivraType, ASignAfterBackspaceIntoCommittedTextFollowsItsPulli) {
  // The second pulli goes; Inscript's ோ after the pulli is the vowel ஓ.
  EXPECT_EQ(KivraType("-q", "k <SPACE> <BS> \\ <SPACE>\n").out, "க் \n");
  EXPECT_EQ(KivraType("-q -l 10", "k d . <BS> a <SPACE>\n").out, "க்ஓ \n");
}

TEST(KivraType, Options) {
  // With the automatic pulli left on, hh would give க்க.
  EXPECT_EQ(KivraType("-q -l tamil99 --no-auto-pulli hh").out, "கக\n");
  EXPECT_EQ(KivraType("-q --layout=new-typewriter --reverse-delete b f '<BS>'").out, "\n");  // placeholder dropped
  // Here Backspace takes the last character of கெ, the sign, and leaves the letter. In reverse
  // typing order, one line up, it takes back the f typed last.
  EXPECT_EQ(KivraType("-q -l 4 --no-reverse-delete b f '<BS>'").out, "க\n");
  // The first 1 is the value of -l, the second is the key.
  EXPECT_EQ(KivraType("-q -l 1 1").out, "1\n");
  const ToolRun help = KivraType("--help");
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("Usage: kivra-type"), std::string::npos);
  const ToolRun list = KivraType("--list-layouts");
  EXPECT_NE(list.out.find(" 9  TN Typewriter\n"), std::string::npos);
}

TEST(KivraType, ReverseTypingOrderDefaultsToTheInputMethodSetting) {
  // The input method's setting, "deleteInReverseTypingOrder", on when absent;
  // the translator's own key does not decide.
  auto suite = platform::PreferencesSuite::Open(ime::kInputMethodPreferencesSuite);
  ASSERT_TRUE(suite && suite->Remove("deleteInReverseTypingOrder"));
  // The other key holds the opposite value in both halves, so a tool that read the wrong one would
  // fail here.
  ASSERT_TRUE(suite->Set("kDeleteReverseTypingOrder", false));
  // Reverse typing order undoes only the h, so கொ goes back to கெ. With the setting off, below,
  // Backspace removes the whole sign and leaves க.
  EXPECT_EQ(KivraType("-q -l 4 b f h '<BS>'").out, "கெ\n");
  ASSERT_TRUE(suite->Set("deleteInReverseTypingOrder", false));
  ASSERT_TRUE(suite->Set("kDeleteReverseTypingOrder", true));
  EXPECT_EQ(KivraType("-q -l 4 b f h '<BS>'").out, "க\n");
  // The tool reads these settings from another process, so they outlast this test unless removed.
  ASSERT_TRUE(suite->Remove("deleteInReverseTypingOrder"));
  ASSERT_TRUE(suite->Remove("kDeleteReverseTypingOrder"));
}

TEST(KivraType, RefusesWhatItCannotRead) {
  const ToolRun layout = KivraType("--layout Dvorak a");
  EXPECT_EQ(layout.status, 2);
  EXPECT_NE(layout.out.find("unknown layout \"Dvorak\""), std::string::npos);
  const ToolRun key = KivraType("'<NOPE>'");
  EXPECT_EQ(key.status, 2);
  EXPECT_NE(key.out.find("unknown key name <NOPE>"), std::string::npos);
  const ToolRun option = KivraType("--frobnicate");
  EXPECT_EQ(option.status, 2);
  // A bad line is reported and the others are still typed.
  const ToolRun lines = KivraType("-q", "k a\n<NOPE>\n\xff\xfe\nk\n");
  // Unreadable lines on standard input end in 1, while unreadable keys on the command line, above,
  // end in 2.
  EXPECT_EQ(lines.status, 1);
  EXPECT_NE(lines.out.find("க\n"), std::string::npos);
  EXPECT_NE(lines.out.find("not valid UTF-8"), std::string::npos);
  EXPECT_NE(lines.out.find("க்\n"), std::string::npos);
}

TEST(LayoutNames, ByNameOrId) {
  EXPECT_EQ(FindLayout("Kivra"), 0);
  EXPECT_EQ(FindLayout("tamil99"), 1);
  EXPECT_EQ(FindLayout("Velmor-7"), 2);
  EXPECT_EQ(FindLayout("velmor 6"), 7);
  EXPECT_EQ(FindLayout("OldTypewriter"), 5);
  EXPECT_EQ(FindLayout("new_typewriter"), 4);
  EXPECT_EQ(FindLayout("Velmor Bamini"), 8);
  EXPECT_EQ(FindLayout("TN Typewriter"), 9);
  EXPECT_EQ(FindLayout("inscript tamil"), 10);
  EXPECT_EQ(FindLayout("9"), 9);
  EXPECT_EQ(FindLayout("3"), 3);
  // A number in the accepted form still needs a layout that has it: the ids leave a gap at 6 and
  // end at 10.
  EXPECT_FALSE(FindLayout("6"));
  EXPECT_FALSE(FindLayout("11"));
  EXPECT_FALSE(FindLayout(""));
  // Names must match whole; a word that several names share picks none of them.
  EXPECT_FALSE(FindLayout("Typewriter"));
}

}  // namespace
}  // namespace velmor::tools
