// The byte layout of the suite's font-pack containers, shared by the reader
// (FontInstaller) and the writer in tools/fontpack.
//
// A container is read front to back; it has no magic number, checksum or end
// marker, and anything after the last record is ignored:
//   offset 0    50 bytes  header, not interpreted
//   offset 50   35 bytes  pack name, up to the first zero byte
//   offset 85   10 bytes  version, every non-zero byte raised by kVersionShift
//   offset 95    9 bytes  font count, decimal ASCII up to the first zero byte
//   offset 104  the font records, back to back:
//     +0    8 bytes  data length, decimal ASCII up to the first zero byte
//     +8   34 bytes  file name: bytes 0..31 each raised by kNameShift, ending
//                    at the first byte stored as zero; bytes 32..33 unused
//     +42  data length bytes of font data, unchanged
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velmor::fonts {

inline constexpr std::size_t kHeaderSize = 50;
inline constexpr std::size_t kPackNameSize = 35;
inline constexpr std::size_t kVersionSize = 10;
inline constexpr std::size_t kFontCountSize = 9;
inline constexpr std::size_t kPackPrefixSize = kHeaderSize + kPackNameSize + kVersionSize + kFontCountSize;  // 104

inline constexpr std::size_t kDataLengthSize = 8;
inline constexpr std::size_t kNameFieldSize = 34;
inline constexpr std::size_t kNameBytes = 32;
inline constexpr std::size_t kRecordPrefixSize = kDataLengthSize + kNameFieldSize;  // 42

// The largest data length the 8-digit field can state.
inline constexpr std::int32_t kMaxDataLength = 99999999;

// The two one-byte shifts of the format (modulo 256).
inline constexpr unsigned char kVersionShift = 0x1F;
inline constexpr unsigned char kNameShift = 0x3D;

// The field's bytes up to its first zero byte (all of them when there is none).
std::string UntilZero(std::string_view field);

// The decoded version: every non-zero byte lowered by kVersionShift, taken up
// to the first zero byte of the result.
std::string DecodeVersion(std::string_view field);
// The decoded file name: bytes 0..31 up to the first byte stored as zero, each
// lowered by kNameShift.
std::string DecodeName(std::string_view field);

// The stored forms. Both answer none when the text does not fit the field or
// holds a byte that would be stored as zero (and so cut the text short).
std::optional<std::string> EncodeVersion(std::string_view version);
std::optional<std::string> EncodeName(std::string_view name);

// A decimal field read the way the standard string-to-integer conversion
// reads it: leading white space skipped, an optional sign, digits up to the
// first other character (the field ends at its first zero byte).
struct DecimalField {
  enum class Status { Ok, NoDigits, OutOfRange };
  Status status = Status::NoDigits;
  std::int32_t value = 0;
};
DecimalField ParseDecimal(std::string_view field);

// `value` in decimal ASCII, zero-padded on the right to `size` bytes; none
// when it does not fit.
std::optional<std::string> EncodeDecimal(std::int64_t value, std::size_t size);

}  // namespace velmor::fonts
