/*
 * Pulls the translated strings out of a message catalog held in memory. A little-endian probe
 * reads the magic number, which settles the byte order for the later reads. The table of originals
 * and the table of translations are then walked in step, and each translation is cut at its NUL
 * bytes. Reader checks bounds before it touches the bytes and throws when a read would pass the
 * end.
 */
#include "tools/modelwriter/MoCatalog.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>

namespace velmor::modelwriter {

namespace {

constexpr uint32_t kMagicLittle = 0x950412de;
constexpr uint32_t kMagicBig = 0xde120495;

class Reader {
 public:
  Reader(const std::string& bytes, bool bigEndian) : m_bytes(bytes), m_big(bigEndian) {}

  // Offsets are 64-bit so that sums of 32-bit fields from the file cannot wrap before the bounds
  // check.
  uint32_t u32(uint64_t at) const {
    if (at + 4 > m_bytes.size()) throw std::runtime_error("message catalog is cut short");
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) {
      const auto b = static_cast<uint8_t>(m_bytes[at + (m_big ? i : 3 - i)]);
      v = v << 8 | b;
    }
    return v;
  }

  // The string of a (length, offset) descriptor at `at`.
  std::string text(uint64_t at) const {
    const uint64_t length = u32(at);
    const uint64_t offset = u32(at + 4);
    if (offset + length > m_bytes.size()) throw std::runtime_error("message catalog string lies outside the file");
    return m_bytes.substr(offset, length);
  }

 private:
  const std::string& m_bytes;
  bool m_big;
};

}  // namespace

std::vector<std::string> ReadMoTranslations(const std::string& bytes) {
  if (bytes.size() < 20) throw std::runtime_error("not a message catalog (too short)");
  const Reader probe(bytes, false);
  const uint32_t magic = probe.u32(0);
  if (magic != kMagicLittle && magic != kMagicBig) throw std::runtime_error("not a message catalog (bad magic)");
  const Reader in(bytes, magic == kMagicBig);
  const uint64_t count = in.u32(8);
  const uint64_t originals = in.u32(12);
  const uint64_t translations = in.u32(16);
  if (originals + 8 * count > bytes.size() || translations + 8 * count > bytes.size()) {
    throw std::runtime_error("message catalog tables lie outside the file");
  }
  std::vector<std::string> texts;
  for (uint64_t i = 0; i < count; ++i) {
    if (in.u32(originals + 8 * i) == 0) continue;  // the catalog header
    const std::string translated = in.text(translations + 8 * i);
    // Plural forms are separated by NUL bytes.
    size_t start = 0;
    // "a\0b" yields [0, 1) and [2, 3); with no NUL left, `end` is clamped to the size, so `start`
    // becomes 4 and the loop ends. Empty forms are skipped.
    while (start <= translated.size()) {
      const size_t end = std::min(translated.find('\0', start), translated.size());
      if (end > start) texts.push_back(translated.substr(start, end - start));
      start = end + 1;
    }
  }
  return texts;
}

}  // namespace velmor::modelwriter
