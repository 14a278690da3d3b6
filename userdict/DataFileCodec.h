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

// The largest document an import reads, plain or once inflated: well over
// twice the 47 MB file of a store at its limits of 150,000 learned words,
// pairs and triples, and small enough that the import of any document stays
// well within 1 GiB of memory (its text, the parser's copy of one token and
// one row; a JSON parser's copy of the whole text can reach five times its
// size).
inline constexpr size_t kMaxDocumentSize = size_t{128} << 20;

// The content of one zlib stream: inflated once to learn its size and once
// into a buffer of exactly that size. Nullopt for bytes that are not one
// complete zlib stream (an empty input among them), or for a content larger
// than `limit` (then *tooLarge is set, when given).
std::optional<std::string> zlibInflate(const std::string& bytes, size_t limit = kMaxDocumentSize,
                                       bool* tooLarge = nullptr);

}  // namespace velmor::userdict
