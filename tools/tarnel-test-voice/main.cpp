// tarnel-test-voice: writes a small HTS voice without decision trees, whose
// speech lengths are exact, for tests of the reader's speech engine.
//
//   tarnel-test-voice OUT.htsvoice [--rate HZ] [--frame-period SAMPLES]
//                     [--state-frames N] [--f0 HZ]
#include <cstdlib>
#include <iostream>
#include <string>

#include "tools/tarnel-test-voice/TestVoiceWriter.h"

namespace {

int Usage() {
  std::cerr << "usage: tarnel-test-voice OUT.htsvoice [--rate HZ] [--frame-period SAMPLES] [--state-frames N]"
               " [--f0 HZ]\n";
  return 2;
}

// Accepts whole decimal numbers from 1 to 1000000, which fit the 32-bit options. An empty text
// gives 0 and is refused, "12x" stops at the x, and an overflowing number becomes the largest
// unsigned long, which is above the limit.
bool ReadNumber(const char* text, unsigned long& value) {
  char* end = nullptr;
  value = std::strtoul(text, &end, 10);
  return end && *end == '\0' && value > 0 && value <= 1000000;
}

}  // namespace

int main(int argc, char** argv) {
  velmor::tts::TestVoiceOptions options;
  std::string out;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg.rfind("--", 0) != 0) {
      // Only one output path is allowed, and it may stand before, between or after the options.
      if (!out.empty()) return Usage();
      out = arg;
      continue;
    }
    unsigned long value = 0;
    // Every option takes a number, so the value is checked before the option's name is looked at.
    if (i + 1 >= argc || !ReadNumber(argv[i + 1], value)) return Usage();
    ++i;
    if (arg == "--rate")
      options.sampleRate = static_cast<uint32_t>(value);
    else if (arg == "--frame-period")
      options.framePeriod = static_cast<uint32_t>(value);
    else if (arg == "--state-frames")
      options.framesPerState = static_cast<uint32_t>(value);
    else if (arg == "--f0")
      options.f0 = static_cast<float>(value);
    else
      return Usage();
  }
  if (out.empty()) return Usage();
  if (!velmor::tts::WriteTestVoice(out, options)) {
    std::cerr << "cannot write " << out << "\n";
    return 1;
  }
  // The defaults give 1 * 5 * 2 * 240 = 2400 samples per phone.
  std::cout << out << ": " << options.sampleRate << " Hz, " << velmor::tts::TestVoiceSamples(options, 1)
            << " samples per phone\n";
  return 0;
}
