/*
 * Builds a complete tree-less voice in memory and writes it out in one go. The binary sections are
 * gathered first, because the text header has to name the byte range of each one; the header and
 * the data are then joined. The data must come straight after the header's last line, since the
 * ranges count from there.
 */
#include "tools/tarnel-test-voice/TestVoiceWriter.h"

#include <cmath>
#include <cstring>
#include <fstream>
#include <vector>

namespace velmor::tts {

namespace {

constexpr uint32_t kCepstrumLength = 3;

// The data part of the file and the position of each section in it, written
// in the header as "first-last" byte offsets from the start of the data.
class DataBlob {
 public:
  // Both offsets are inclusive, so the bytes must not be empty. With 5 states the duration section
  // takes 4 + 20 + 20 = 44 bytes and gets "0-43"; the 6-byte window after it gets "44-49".
  std::string Add(const std::string& bytes) {
    const size_t first = m_data.size();
    m_data += bytes;
    return std::to_string(first) + "-" + std::to_string(m_data.size() - 1);
  }
  const std::string& bytes() const { return m_data; }

 private:
  std::string m_data;
};

void PutU32(std::string& out, uint32_t value) {
  // The low byte goes first whatever the host's byte order: 0x01020304 is written as 04 03 02 01.
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

void PutFloat(std::string& out, float value) {
  uint32_t bits = 0;
  // Copies the bit pattern; a cast would convert the number and lose its fraction.
  std::memcpy(&bits, &value, sizeof bits);
  PutU32(out, bits);
}

// One model without a tree: the count of pdfs (1) and that pdf's means,
// variances and, for a multi-space stream, its voiced weight.
std::string Pdf(const std::vector<float>& means, const std::vector<float>& variances, const float* voicedWeight) {
  std::string out;
  PutU32(out, 1);
  for (float m : means) PutFloat(out, m);
  for (float v : variances) PutFloat(out, v);
  if (voicedWeight) PutFloat(out, *voicedWeight);
  return out;
}

}  // namespace

std::string MakeTestVoice(const TestVoiceOptions& o) {
  DataBlob blob;
  // Durations form a single vector with one mean per state, each equal to the frames per state.
  const std::string durationPdf = blob.Add(Pdf(std::vector<float>(o.states, static_cast<float>(o.framesPerState)),
                                               std::vector<float>(o.states, 1.0f), nullptr));
  const std::string mcpWindow = blob.Add("1 1.0\n");
  const std::string lf0Window = blob.Add("1 1.0\n");
  // The number of means must equal kCepstrumLength, which also sizes the variances and is declared
  // as the vector length in the header.
  const std::string mcpPdf = blob.Add(Pdf({3.0f, 0.2f, 0.0f}, std::vector<float>(kCepstrumLength, 0.01f), nullptr));
  const float voiced = 1.0f;
  // The pitch is stored as a natural logarithm, about 5.39 for 220 Hz, so it must be above zero.
  // The weight of 1 makes every state voiced.
  const std::string lf0Pdf = blob.Add(Pdf({std::log(o.f0)}, {0.01f}, &voiced));

  std::string text;
  text += "[GLOBAL]\n";
  text += "HTS_VOICE_VERSION:1.0\n";
  text += "SAMPLING_FREQUENCY:" + std::to_string(o.sampleRate) + "\n";
  text += "FRAME_PERIOD:" + std::to_string(o.framePeriod) + "\n";
  text += "NUM_STATES:" + std::to_string(o.states) + "\n";
  text += "NUM_STREAMS:2\n";
  text += "STREAM_TYPE:MCP,LF0\n";
  text += "FULLCONTEXT_FORMAT:HTS_TTS_TAM\n";
  text += "FULLCONTEXT_VERSION:1.0\n";
  text += "GV_OFF_CONTEXT:\"*-SIL+*\"\n";
  text += "COMMENT:tree-less test voice\n";
  text += "[STREAM]\n";
  text += "VECTOR_LENGTH[MCP]:" + std::to_string(kCepstrumLength) + "\n";
  text += "VECTOR_LENGTH[LF0]:1\n";
  text += "IS_MSD[MCP]:0\n";
  text += "IS_MSD[LF0]:1\n";
  text += "NUM_WINDOWS[MCP]:1\n";
  text += "NUM_WINDOWS[LF0]:1\n";
  text += "USE_GV[MCP]:0\n";
  text += "USE_GV[LF0]:0\n";
  text += "OPTION[MCP]:ALPHA=0.42\n";
  text += "OPTION[LF0]:\n";
  text += "[POSITION]\n";
  text += "DURATION_PDF:" + durationPdf + "\n";
  text += "STREAM_WIN[MCP]:" + mcpWindow + "\n";
  text += "STREAM_WIN[LF0]:" + lf0Window + "\n";
  text += "STREAM_PDF[MCP]:" + mcpPdf + "\n";
  text += "STREAM_PDF[LF0]:" + lf0Pdf + "\n";
  text += "[DATA]\n";
  return text + blob.bytes();
}

bool WriteTestVoice(const std::string& path, const TestVoiceOptions& options) {
  // Binary mode keeps newlines as single bytes; translating them would shift the sections away
  // from their offsets.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  const std::string voice = MakeTestVoice(options);
  out.write(voice.data(), static_cast<std::streamsize>(voice.size()));
  // Closing flushes the buffer, so a late write failure still shows in the result.
  out.close();
  return static_cast<bool>(out);
}

}  // namespace velmor::tts
