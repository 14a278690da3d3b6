/*
 * Turns the bytes of a message catalog into pairs of a message and its translation. The magic
 * number, read as little-endian, settles the byte order; a second Reader with that order then
 * reads the header's count and two table offsets and, through the tables, the strings. Reader
 * checks each read against the size of the bytes, so a damaged file ends in std::runtime_error
 * instead of a read past the end.
 */
#include "tools/dictpack/MoPairs.h"

#include <cstdint>
#include <stdexcept>

namespace velmor::dictpack {
namespace {

constexpr std::uint32_t kMagicLittle = 0x950412de;
// The same four bytes as a big-endian file stores them, seen through a little-endian read.
constexpr std::uint32_t kMagicBig = 0xde120495;

class Reader {
 public:
  Reader(const std::string& bytes, bool bigEndian) : m_bytes(bytes), m_big(bigEndian) {}

  std::uint32_t u32(std::uint64_t at) const {
    if (at + 4 > m_bytes.size()) throw std::runtime_error("message catalog is cut short");
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i) value = value << 8 | static_cast<std::uint8_t>(m_bytes[at + (m_big ? i : 3 - i)]);
    return value;
  }

  // The string of a (length, offset) descriptor at `at`.
  std::string text(std::uint64_t at) const {
    const std::uint64_t length = u32(at);
    const std::uint64_t offset = u32(at + 4);
    // Both values come from 32-bit fields but are held in 64 bits, so their sum cannot wrap round
    // and pass the check.
    if (offset + length > m_bytes.size()) throw std::runtime_error("message catalog string lies outside the file");
    return m_bytes.substr(offset, length);
  }

 private:
  // Refers to the caller's bytes, which must outlive the Reader.
  const std::string& m_bytes;
  bool m_big;
};

// The text before the first NUL (the singular, the first plural form).
std::string firstForm(const std::string& text) { return text.substr(0, text.find('\0')); }

}  // namespace

std::vector<MoPair> ReadMoPairs(const std::string& bytes) {
  if (bytes.size() < 20) throw std::runtime_error("not a message catalog (too short)");
  const std::uint32_t magic = Reader(bytes, false).u32(0);
  if (magic != kMagicLittle && magic != kMagicBig) throw std::runtime_error("not a message catalog (bad magic)");
  const Reader in(bytes, magic == kMagicBig);
  const std::uint64_t count = in.u32(8);
  const std::uint64_t originals = in.u32(12);
  const std::uint64_t translations = in.u32(16);
  if (originals + 8 * count > bytes.size() || translations + 8 * count > bytes.size()) {
    throw std::runtime_error("message catalog tables lie outside the file");
  }
  std::vector<MoPair> pairs;
  for (std::uint64_t i = 0; i < count; ++i) {
    std::string original = firstForm(in.text(originals + 8 * i));
    // A context is written before the message, ended by EOT.
    if (const size_t context = original.find('\x04'); context != std::string::npos) original.erase(0, context + 1);
    const std::string translation = firstForm(in.text(translations + 8 * i));
    if (original.empty() || translation.empty()) continue;  // the header, untranslated messages
    pairs.push_back({std::move(original), translation});
  }
  return pairs;
}

}  // namespace velmor::dictpack
