// Names of the reader's temporary WAV files, one per line read.
#pragma once

#include <filesystem>
#include <string>

namespace velmor::reader {

// prefix + "_" + the local time as "%Y%m%d_%H%M%S" + "_" + the milliseconds
// within the second (three digits) + "_" + a random number from 0 to 9999
// (four digits) + extension, for example "Tarnel_20261211_163005_042_0917.wav".
// The random numbers come from one Mersenne Twister seeded once per process
// from the system's random device.
std::string GenerateUniqueAudiofilename(const std::string& prefix, const std::string& extension);

// Creates a new, empty file "Tarnel_....wav" (the name above) in `folder`,
// exclusively, so that no existing file is ever taken over; tries other names
// when one is taken. Returns its path, or the empty string when no file could
// be made.
std::string CreateUniqueAudioFile(const std::filesystem::path& folder);

}  // namespace velmor::reader
