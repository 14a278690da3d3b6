// The scrambled kind of the dictionary-data file: the JSON text XORed with an
// 18-byte key and then compressed into one zlib stream. Not part of the
// store's public interface.
//
// The key is the setting "DATAFILE_KEY" (environment variable
// VELMOR_DATAFILE_KEY or the settings file of that name; "hex:..." for binary
// bytes) whose default is the built-in 18 bytes, kept scrambled in the program.
// Files move only between programs that use the same key. Never logged.
#pragma once

#include <optional>
#include <string>

namespace velmor::userdict {

inline constexpr char kDataFileKeySetting[] = "DATAFILE_KEY";

// The key, built afresh on every call (an empty setting falls back to the
// built-in key).
std::string dataFileKey();

// XORs byte i of the text with byte i mod size of the key (the same call
// scrambles and unscrambles).
void scrambleWithKey(std::string& text, const std::string& key);

// One zlib stream of the bytes (the library's default level); nullopt when
// compression fails.
std::optional<std::string> zlibCompress(const std::string& bytes);

// The content of one zlib stream, inflated into a buffer that grows as needed
// (up to `limit` bytes); nullopt for bytes that are not one complete zlib
// stream (an empty input among them) or a content larger than the limit.
inline constexpr size_t kMaxInflatedSize = size_t{1} << 30;
std::optional<std::string> zlibInflate(const std::string& bytes, size_t limit = kMaxInflatedSize);

}  // namespace velmor::userdict
