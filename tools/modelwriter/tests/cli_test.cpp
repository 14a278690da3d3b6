// The velmor-modelwriter command.
#include <gtest/gtest.h>

#include <cstdlib>

#include "ime/engine/VectorBasedPredictor.h"
#include "testing/test_support.h"

namespace velmor::modelwriter {
namespace {

namespace fs = std::filesystem;

// Runs the built command in a shell and judges it by its exit status and by the file it leaves.
// RunWriter gives the status, and the tests then load the model with VectorBasedPredictor or check
// that no file appeared. Inputs and outputs live in a temporary directory that each test makes for
// itself.
int RunWriter(const std::string& arguments) {
  const std::string command = std::string(VELMOR_MODELWRITER) + " " + arguments + " >/dev/null 2>&1";
  const int status = std::system(command.c_str());
  // std::system returns a wait status, whose exit code has meaning only after a normal exit. The
  // -1 differs from the 0, 1 and 2 the tests expect, so a crash cannot pass for a reported error.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(ModelWriterCommand, WritesAModelFromListsAndText) {
  const fs::path dir = velmor::testing::MakeTempDir();
  velmor::testing::WriteFile(dir / "words.txt", "அம்மா 50\nஅப்பா\n");
  velmor::testing::WriteFile(dir / "pairs.txt", "அம்மா அப்பா 4\n");
  velmor::testing::WriteFile(dir / "triples.txt", "அம்மா அப்பா அம்மா 2\n");
  velmor::testing::WriteFile(dir / "shortcuts.txt", "அஅ அம்மா\n");
  // The full stop ends a run, so this text adds two pairs and no triple.
  velmor::testing::WriteFile(dir / "text.txt", "அம்மா வந்தாள். அப்பா வந்தார்.\n");
  const fs::path model = dir / "model.data";
  ASSERT_EQ(
      RunWriter("--words " + (dir / "words.txt").string() + " --pairs " + (dir / "pairs.txt").string() + " --triples " +
                (dir / "triples.txt").string() + " --shortcuts " + (dir / "shortcuts.txt").string() + " --text " +
                (dir / "text.txt").string() + " --text-weight 5 --output " + model.string()),
      0);
  engine::VectorBasedPredictor predictor(false);
  ASSERT_TRUE(predictor.initialize(model.string()));
  const auto rows = predictor.getWordPredictions(u"அம்", 5);
  ASSERT_EQ(rows.size(), 1u);
  // 50 from the word list plus 5 for one occurrence in the text at --text-weight 5.
  EXPECT_EQ(rows[0].frequency, 55);
  // The text's runs are only two words long, so the triple behind this row is the one in
  // triples.txt.
  EXPECT_EQ(predictor.getNgramPredictions(u"அம்மா", u"அப்பா", 5).size(), 1u);
  EXPECT_EQ(predictor.getShortcutExpansion(u"அஅ"), u"அம்மா");
  // Word ids start at 1, and this word occurs only in the counted text.
  EXPECT_NE(predictor.getWordId(u"வந்தாள்"), 0u);
}

TEST(ModelWriterCommand, WritesDamagedFilesOnRequest) {
  const fs::path dir = velmor::testing::MakeTempDir();
  velmor::testing::WriteFile(dir / "words.txt", "அம்மா\nஅப்பா\n");
  const fs::path model = dir / "broken.data";
  // Writing a damaged file on request is a success for the command, hence status 0.
  ASSERT_EQ(RunWriter("--words " + (dir / "words.txt").string() + " --break version-3 --output " + model.string()), 0);
  engine::VectorBasedPredictor predictor(false);
  // The capture of descriptor 2 has to begin before initialize, which logs the refusal.
  velmor::testing::CaptureFd err(2);
  EXPECT_FALSE(predictor.initialize(model.string()));
  EXPECT_EQ(err.Finish(), "[engine] Unsupported version: 3\n");  // the log, under its category
}

TEST(ModelWriterCommand, ReportsBadUse) {
  const fs::path dir = velmor::testing::MakeTempDir();
  EXPECT_EQ(RunWriter("--words"), 2);
  EXPECT_EQ(RunWriter("--bogus x --output " + (dir / "m").string()), 2);
  EXPECT_EQ(RunWriter("--break nonsense --output " + (dir / "m").string()), 2);
  // The command line is valid here and the input cannot be read, so the status is 1 and not 2.
  EXPECT_EQ(RunWriter("--words " + (dir / "absent.txt").string() + " --output " + (dir / "m").string()), 1);
  // The byte 0xFF occurs nowhere in valid UTF-8.
  velmor::testing::WriteFile(dir / "bad.txt", "\xFF\xFE\n");
  EXPECT_EQ(RunWriter("--text " + (dir / "bad.txt").string() + " --output " + (dir / "m").string()), 1);
  // Holds for all the failing calls above that named this output.
  EXPECT_FALSE(fs::exists(dir / "m"));
}

}  // namespace
}  // namespace velmor::modelwriter
