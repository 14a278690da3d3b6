// The engine with the build's default model, driven in the input method's
// order of calls by the driver's session and by its command-line program.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "testing/captured_log.h"
#include "testing/small_disk.h"
#include "testing/test_support.h"
#include "tools/predictor-driver/PredictorSession.h"

namespace velmor::enginetest {
namespace {

using velmor::predictordriver::Candidate;
using velmor::predictordriver::PredictorSession;
using velmor::predictordriver::SessionPaths;

SessionPaths Paths(const std::string& database) {
  // The environment variable wins over the path built in, and a variable that is set but empty
  // counts as unset. The last member is the folder with the seed files the session imports at
  // startup.
  const char* model = std::getenv("VELMOR_DEFAULT_MODEL");
  return {model && *model ? model : VELMOR_DEFAULT_MODEL_PATH, database,
          (velmor::testing::SourceDir() / "ime" / "ibus" / "resources").string()};
}

TEST(PredictorDriver, StartsUpSeedsOnceAndLearnsCommittedWordsWithTheirContext) {
  velmor::testing::CapturedLog out(true);
  const std::string database = (velmor::testing::MakeTempDir() / "kivrauser.data").string();
  {
    // The inner block destroys the first session before the second one opens the same file, so
    // what the second knows has come from disk.
    PredictorSession session(Paths(database));
    const auto& report = session.startup();
    EXPECT_EQ(report.create, 0);
    EXPECT_EQ(report.initialize, 0);
    EXPECT_EQ(report.setUserDictionary, 0);
    EXPECT_EQ(report.maintain, 0);
    // The database is new, so the seed files are imported; the second session below finds it
    // already seeded and skips them.
    EXPECT_TRUE(report.seeded);
    EXPECT_EQ(report.importShortcuts, 0);
    EXPECT_EQ(report.importAnnotations, 0);
    EXPECT_EQ(report.importBlacklist, 0);
    EXPECT_EQ(report.loadBlacklist, 0);

    std::vector<Candidate> candidates;
    ASSERT_EQ(session.predict(u"தமி", candidates), 0);
    ASSERT_FALSE(candidates.empty());
    EXPECT_LE(candidates.size(), 10u);
    // A final short vowel also matches its long form, so தமி may bring words that begin with தமீ.
    for (const Candidate& c : candidates) EXPECT_TRUE(c.word.starts_with(u"தமி") || c.word.starts_with(u"தமீ"));

    // Each commit is learned with the words before it as context, so வணக்கம் is stored as
    // following இனிய and காலை. The single letter அ is accepted with status 0 but not learned.
    for (const std::u16string word : {u"இனிய", u"காலை", u"வணக்கம்", u"அ", u"நண்பா"}) {
      EXPECT_EQ(session.commit(word), 0);
    }
  }
  PredictorSession again(Paths(database));
  EXPECT_FALSE(again.startup().seeded);
  // The annotations imported by the first session are still there, neither lost nor doubled.
  EXPECT_EQ(again.startup().annotations, 6);
  std::vector<Candidate> candidates;
  // The context lives in the session and not in the file, so the two words are committed again to
  // set it before the next word is asked for.
  again.commit(u"இனிய");
  again.commit(u"காலை");
  ASSERT_EQ(again.next(u"", candidates), 0);
  ASSERT_FALSE(candidates.empty());
  EXPECT_EQ(candidates[0].word, u"வணக்கம்");
  EXPECT_TRUE(candidates[0].userWord);
  // The one-letter word was not learned, nor its pairs.
  again.clearContext();
  again.commit(u"வணக்கம்");
  ASSERT_EQ(again.next(u"", candidates), 0);
  for (const Candidate& c : candidates) EXPECT_NE(c.word, u"அ");
}

TEST(PredictorDriver, CommandLineProgram) {
  const auto folder = velmor::testing::MakeTempDir("cli");
  // One command a line, run in order: the removal must follow the commit, and the last prediction
  // shows its effect. The unknown command at the end checks that the program reports it and still
  // ends normally.
  velmor::testing::WriteFile(folder / "script.txt", "predict சிரி\ncommit தமிழ்\nremove தமிழ்\npredict தமிழ\nbogus\n");
  const std::string command = std::string(VELMOR_PREDICTOR_DRIVER) + " --model '" + Paths("").model + "' --userdict '" +
                              (folder / "u.data").string() + "' --annotations translit < '" +
                              (folder / "script.txt").string() + "' > '" + (folder / "out.txt").string() + "'";
  // An exit status of 0 is expected despite the unknown command; its message goes to standard
  // output, which is why it is looked for in out.txt.
  ASSERT_EQ(std::system(command.c_str()), 0);
  const std::string out = velmor::testing::ReadFile(folder / "out.txt");
  EXPECT_NE(out.find("startup create 0 initialize 0 userdict 0 maintain 0 seeded 1 blacklist 0\n"), std::string::npos)
      << out;
  // Candidate fields are separated by tabs. The emoji has an empty second field and the frequency
  // 10000, the value that one stored use gives in the flat interface's emoji test.
  EXPECT_NE(out.find("😀\t\t10000\t0\t"), std::string::npos) << out;
  EXPECT_NE(out.find("status 0 result 0\n"), std::string::npos) << out;
  // The line break before and the tab after the word match only a candidate line for exactly
  // தமிழ், so longer words that begin with it may still be listed.
  EXPECT_EQ(out.find("\nதமிழ்\t"), std::string::npos) << "removed, so blacklisted: " << out;
  EXPECT_NE(out.find("error: unknown command bogus\n"), std::string::npos) << out;
}

// On a full disk the program says that the user dictionary could not be
// opened and which committed words were not stored, and fails; with space it
// stores them and succeeds.
TEST(PredictorDriver, CommandLineProgramOnAFullDiskSaysWhatWasNotStored) {
  if (const auto folder = velmor::testing::SmallDiskFolder()) {
    // The program's own files are elsewhere, with space.
    const auto files = velmor::testing::MakeTempDir("cli");
    velmor::testing::WriteFile(files / "script.txt", "commit இனிய\ncommit காலை\npredict கா\n");
    // Built once and run twice, so the space on the disk is the only difference between the two
    // runs. Standard output and standard error go to separate files because the failures are
    // reported on the second.
    const std::string command = std::string(VELMOR_PREDICTOR_DRIVER) + " --model '" + Paths("").model +
                                "' --userdict '" + (*folder / "kivrauser.data").string() + "' < '" +
                                (files / "script.txt").string() + "' > '" + (files / "out.txt").string() + "' 2> '" +
                                (files / "err.txt").string() + "'";
    ASSERT_TRUE(velmor::testing::FillDisk(*folder));
    const int full = std::system(command.c_str());
    // std::system answers a wait status and not the exit code, so it must be known that the
    // program exited normally before WEXITSTATUS means anything.
    ASSERT_TRUE(WIFEXITED(full));
    EXPECT_EQ(WEXITSTATUS(full), 1);
    const std::string err = velmor::testing::ReadFile(files / "err.txt");
    EXPECT_NE(err.find("velmor-predictor-driver: the user dictionary " + (*folder / "kivrauser.data").string() +
                       " could not be opened: the disk it is on is full\n"),
              std::string::npos)
        << err;
    EXPECT_NE(err.find("velmor-predictor-driver: இனிய was not stored: the user dictionary cannot be written\n"),
              std::string::npos)
        << err;
    EXPECT_NE(err.find("velmor-predictor-driver: காலை was not stored"), std::string::npos) << err;
    // The startup line carries the status of the failed open, -6, where a run with space shows 0.
    EXPECT_NE(velmor::testing::ReadFile(files / "out.txt").find("userdict -6 "), std::string::npos);

    std::filesystem::remove(*folder / "filler");
    const int again = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(again));
    EXPECT_EQ(WEXITSTATUS(again), 0) << velmor::testing::ReadFile(files / "err.txt");
    // The redirections empty both files at the start of each run, so this is the second run's
    // output: one status for each of the two commits, one after the other.
    EXPECT_NE(velmor::testing::ReadFile(files / "out.txt").find("status 0\nstatus 0\n"), std::string::npos);
    return;
  }
  velmor::testing::RunThisTestOnSmallDisk(2048);
}

}  // namespace
}  // namespace velmor::enginetest
