/*
 * Converts single fields of a font-pack container between their stored bytes and plain text or
 * numbers. Text that an encoder accepts comes back unchanged from the matching decoder; text that
 * would not is refused with none. The text decoders cannot fail and simply stop at the end of the
 * field's text, while ParseDecimal reports trouble through its status.
 */
#include "apps/manager/fonts/FontPackFormat.h"

#include <limits>

namespace velmor::fonts {

namespace {

// Where char is signed, bytes from 0x80 up would be negative and spoil the shift arithmetic.
unsigned char Byte(char c) { return static_cast<unsigned char>(c); }

// The added 256 keeps the sum positive for a downward shift: 0x10 lowered by 0x1F is 16 + 256 - 31
// = 241, or 0xF1.
char Shifted(unsigned char byte, int shift) { return static_cast<char>((byte + 256 + shift) % 256); }

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

}  // namespace

std::string UntilZero(std::string_view field) {
  const std::size_t end = field.find('\0');
  return std::string(field.substr(0, end));
}

std::string DecodeVersion(std::string_view field) {
  std::string decoded;
  for (const char c : field) {
    const unsigned char stored = Byte(c);
    const char plain = stored == 0 ? '\0' : Shifted(stored, -kVersionShift);
    // A stored 0x1F also lowers to zero, so it ends the version just as a stored zero does.
    if (plain == '\0') break;
    decoded += plain;
  }
  return decoded;
}

std::string DecodeName(std::string_view field) {
  std::string decoded;
  for (std::size_t i = 0; i < field.size() && i < kNameBytes; ++i) {
    const unsigned char stored = Byte(field[i]);
    if (stored == 0) break;
    decoded += Shifted(stored, -kNameShift);
  }
  return decoded;
}

std::optional<std::string> EncodeVersion(std::string_view version) {
  if (version.size() > kVersionSize) return std::nullopt;
  std::string field(kVersionSize, '\0');
  for (std::size_t i = 0; i < version.size(); ++i) {
    const unsigned char plain = Byte(version[i]);
    const char stored = Shifted(plain, kVersionShift);
    // A zero byte, or one whose stored form is zero, would end the version.
    if (plain == 0 || stored == '\0') return std::nullopt;
    field[i] = stored;
  }
  return field;
}

std::optional<std::string> EncodeName(std::string_view name) {
  if (name.size() > kNameBytes) return std::nullopt;
  std::string field(kNameFieldSize, '\0');
  for (std::size_t i = 0; i < name.size(); ++i) {
    const char stored = Shifted(Byte(name[i]), kNameShift);
    // The one byte refused here is 0xC3, since 0xC3 + 0x3D is 0x100. It begins the UTF-8 form of
    // letters such as é, so such names cannot be stored.
    if (stored == '\0') return std::nullopt;
    field[i] = stored;
  }
  return field;
}

DecimalField ParseDecimal(std::string_view field) {
  const std::string text = UntilZero(field);
  std::size_t i = 0;
  while (i < text.size() && IsSpace(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  DecimalField result;
  if (i >= text.size() || text[i] < '0' || text[i] > '9') return result;  // NoDigits
  std::int64_t magnitude = 0;
  // One above the 32-bit maximum, because "-2147483648" is valid while "2147483648" is not; the
  // sign decides further down.
  constexpr std::int64_t kLimit = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
  bool tooLarge = false;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    magnitude = magnitude * 10 + (text[i] - '0');
    if (magnitude > kLimit) {
      tooLarge = true;
      // Pinning the value here keeps a long run of digits from overflowing 64 bits.
      magnitude = kLimit + 1;
    }
  }
  const std::int64_t value = negative ? -magnitude : magnitude;
  if (tooLarge || value > std::numeric_limits<std::int32_t>::max() ||
      value < std::numeric_limits<std::int32_t>::min()) {
    result.status = DecimalField::Status::OutOfRange;
    return result;
  }
  result.status = DecimalField::Status::Ok;
  result.value = static_cast<std::int32_t>(value);
  return result;
}

std::optional<std::string> EncodeDecimal(std::int64_t value, std::size_t size) {
  std::string digits = std::to_string(value);
  // A number may fill its field with no zero byte after it: 99999999 takes all 8 bytes of a data
  // length.
  if (digits.size() > size) return std::nullopt;
  digits.resize(size, '\0');
  return digits;
}

}  // namespace velmor::fonts
