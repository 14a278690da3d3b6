// Small utilities over the 44-byte WAV layout (WavFormat.h): resampling,
// cutting the start, and joining files. Each reports success; a failure is
// one line on standard error and leaves no output file behind (a partly
// written one is removed). Files are read and written as raw bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace velmor::tts {

// Linear interpolation in single precision: ratio = targetRate / sourceRate,
// output count = floor(count * ratio); output i reads input samples
// floor(i / ratio) and the one after it (the last sample repeats at the end),
// truncated toward zero.
std::vector<int16_t> ResampleSamples(const std::vector<int16_t>& samples, uint32_t sourceRate, float targetRate);

// Writes `outPath` as the copy of the WAV file `inPath` resampled to
// `targetRate` (header fields rate, byte rate, data and RIFF sizes replaced,
// every other header byte kept), then "Resampling complete." on standard
// output. Messages: "Failed to open input file.", "Invalid WAV file.",
// "Failed to open output file.".
bool resampleAudio(const std::string& inPath, const std::string& outPath, float targetRate);

// Writes `outPath` as the WAV file `inPath` without its first `seconds`
// (bytes cut: bits / 8 * channels * floor(seconds * rate), at most the whole
// data), then "Audio trimming complete." on standard output. Same messages as
// resampleAudio.
bool trimAudioStart(const std::string& inPath, const std::string& outPath, float seconds);

// Writes `outPath` as the WAV files `inputs` joined in order: the first
// file's header with the summed data size. Nothing is written when an input
// cannot be opened ("Failed to open <name>"), is no WAV file ("Invalid WAV
// file: <name>") or differs from the first in format ("Incompatible WAV
// format in <name>"). Data missing at the end of a cut-short file counts as
// silence. An empty list gives a header-only file at 48000 Hz. On success
// "Concatenation complete. Output saved to <outPath>" on standard output.
bool ConcatenateWAVFiles(const std::vector<std::string>& inputs, const std::string& outPath);

}  // namespace velmor::tts
