// The voices the engine's tests synthesise with: the generated tree-less
// voice (exact lengths) and the real 1.x voice of festvox-us-slt-hts.
#pragma once

#include <filesystem>
#include <string>

#include "testing/test_support.h"
#include "tools/tarnel-test-voice/TestVoiceWriter.h"

namespace velmor::tts::testing {

inline constexpr const char* kSltVoice =
    "/usr/share/festival/voices/us/cmu_us_slt_arctic_hts/hts/cmu_us_slt_arctic_hts.htsvoice";

// Writes a generated voice into a fresh folder and returns its path.
inline std::string Generated(const TestVoiceOptions& options = {}) {
  const std::filesystem::path path = velmor::testing::MakeTempDir("voice") / "test.htsvoice";
  if (!WriteTestVoice(path.string(), options)) return {};
  return path.string();
}

}  // namespace velmor::tts::testing
