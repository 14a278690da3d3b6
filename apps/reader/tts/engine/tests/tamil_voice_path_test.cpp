/*
 * Checks the order in which the Tamil voice file is looked up, by changing environment variables
 * and the resource folder step by step.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "apps/reader/tts/engine/TamilVoicePath.h"
#include "testing/test_support.h"

namespace velmor::tts {

namespace {

namespace fs = std::filesystem;

TEST(TamilVoicePath, TheSettingThenTheResourceThenNothing) {
  const fs::path resources = velmor::testing::MakeTempDir("resources");
  setenv("VELMOR_RESOURCES_DIR", resources.c_str(), 1);
  unsetenv("VELMOR_TAMIL_VOICE");
  EXPECT_EQ(TamilVoiceFilePath(), "");

  velmor::testing::WriteFile(resources / "malaytam.htsvoice", "voice");
  EXPECT_EQ(fs::path(TamilVoiceFilePath()), resources / "malaytam.htsvoice");

  // The setting wins over the resource and comes back as given, though the test creates no such
  // file.
  setenv("VELMOR_TAMIL_VOICE", "/opt/voices/tamil.htsvoice", 1);
  EXPECT_EQ(TamilVoiceFilePath(), "/opt/voices/tamil.htsvoice");
  // An empty setting counts as none.
  setenv("VELMOR_TAMIL_VOICE", "", 1);
  EXPECT_EQ(fs::path(TamilVoiceFilePath()), resources / "malaytam.htsvoice");
  // The environment belongs to the whole process, so it is cleared for later tests.
  unsetenv("VELMOR_TAMIL_VOICE");
  unsetenv("VELMOR_RESOURCES_DIR");
}

}  // namespace

}  // namespace velmor::tts
