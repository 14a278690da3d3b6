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

// UTF-8 -> wide. On invalid input throws std::range_error
// "wstring_convert: from_bytes error".
std::wstring utf8ToWstring(const std::string& bytes);

// Forms that never fail, for text of unknown quality that must still be
// shown or read (diagnostic lines, lines of a file): each ill-formed UTF-8
// sequence (its lead byte with the continuation bytes after it) and each
// unpaired surrogate becomes U+FFFD.
std::wstring utf8ToWstringLenient(const std::string& bytes);
std::string utf16ToUtf8Lenient(std::u16string_view text);

// The one-byte scrambler for short stored key material: every byte XORed with
// the suite's mask. Both names are the same operation; applying it twice gives
// the argument back. Zero bytes are ordinary bytes.
std::string obfuscate(const std::string& bytes);
std::string deobfuscate(const std::string& bytes);

// The mask the scrambler uses (the stored scrambled key material is prepared
// with it).
inline constexpr unsigned char kScrambleMask = 0x5A;

}  // namespace velmor::text
