// Conversions between the suite's three text forms: wide strings (one 32-bit
// element per code point), UTF-16 and UTF-8 byte strings. All are strict:
// code points up to U+10FFFF, no surrogates as code points, no overlong or
// cut-short UTF-8, no unpaired UTF-16 surrogates. No byte-order mark is added
// or removed. The codec is written here rather than taken from
// std::wstring_convert, which accepts lone surrogates.
#pragma once

#include <string>
#include <string_view>

namespace velmor::text {

// Wide -> UTF-16. On invalid input throws std::runtime_error
// "Failed to convert wstring to u16string: wstring_convert: to_bytes error".
std::u16string wstringToU16string(const std::wstring& text);

// UTF-16 -> wide. On invalid input throws std::runtime_error
// "Failed to convert u16string to wstring: wstring_convert: to_bytes error".
std::wstring u16stringToWstring(const std::u16string& text);

// UTF-8 -> UTF-16. On invalid input throws std::range_error
// "wstring_convert: from_bytes error".
std::u16string utf8ToUtf16(const std::string& bytes);

// Wide -> UTF-8. On invalid input throws std::range_error
// "wstring_convert: to_bytes error".
std::string wstring_to_string(const std::wstring& text);

// UTF-16 -> UTF-8. On invalid input throws std::range_error
// "wstring_convert: to_bytes error".
std::string utf16ToUtf8(const std::u16string& text);

// Whether the bytes are well-formed UTF-8: no overlong forms, no surrogates,
// nothing above U+10FFFF (what the converters here accept).
bool isValidUtf8(std::string_view bytes);

// How UTF-8 -> wide decoding meets bytes that are not well-formed UTF-8.
enum class Utf8Decoding {
  // Throws std::range_error "wstring_convert: from_bytes error".
  Strict,
  // Never fails, for text of unknown quality that must still be shown or
  // read (diagnostic lines, lines of a file, answers of a service): each
  // ill-formed sequence (its lead byte with the continuation bytes after it)
  // becomes U+FFFD.
  Replacing,
  // Never fails; reads each sequence by its lead byte alone, as the word
  // extraction from documents does: 11110xxx four bytes, 1110xxxx three,
  // 110xxxxx two, anything else one byte standing for its own value; a
  // sequence that would run past the end is its lead byte alone; the bytes
  // after a lead byte are not checked. Well-formed UTF-8 decodes as Strict
  // decodes it.
  ByLeadByte,
};

// UTF-8 -> wide.
std::wstring utf8ToWstring(const std::string& bytes, Utf8Decoding decoding = Utf8Decoding::Strict);

// UTF-16 -> UTF-8 that never fails: each unpaired surrogate becomes U+FFFD.
std::string utf16ToUtf8Lenient(std::u16string_view text);

// UTF-8 -> UTF-16 that never fails: each ill-formed sequence becomes U+FFFD
// as Utf8Decoding::Replacing reads it.
std::u16string utf8ToUtf16Lenient(std::string_view bytes);

// The one-byte scrambler for short stored key material: every byte XORed with
// the suite's mask. Both names are the same operation; applying it twice gives
// the argument back. Zero bytes are ordinary bytes.
std::string obfuscate(const std::string& bytes);
std::string deobfuscate(const std::string& bytes);

// The mask the scrambler uses (the stored scrambled key material is prepared
// with it).
inline constexpr unsigned char kScrambleMask = 0x5A;

}  // namespace velmor::text
