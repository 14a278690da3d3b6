/*
 * Serves bytes of a model file from one in-memory buffer, keeping its own file position apart from
 * the stream's. m_position is the file offset of the byte at m_bufferBegin, so their difference
 * gives the offset of the buffer's first byte, and reads must advance both equally. The integer
 * readers go through read, which copies from the buffer or falls back to readSome; readSome calls
 * fill each time the buffer is drained. A fresh reader has size 0, so open comes first.
 */
#include "ime/engine/ModelByteReader.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace velmor::engine {

namespace {
constexpr size_t kBufferSize = 1 << 20;
}

ModelByteReader::ModelByteReader() = default;

bool ModelByteReader::open(const std::string& path) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) return false;
  const auto fileSize = std::filesystem::file_size(path, error);
  if (error) return false;
  m_file.open(path, std::ios::binary);
  if (!m_file) return false;
  m_size = fileSize;
  m_position = 0;
  m_bufferBegin = m_bufferEnd = 0;
  // Clamped between 1 byte and 1 MiB: a 300-byte file gets a 300-byte buffer.
  m_buffer.resize(static_cast<size_t>(std::min<uint64_t>(kBufferSize, std::max<uint64_t>(m_size, 1))));
  return true;
}

bool ModelByteReader::seek(uint64_t offset) {
  if (offset > m_size) return false;
  // Stay inside the buffer when the target is already there.
  const uint64_t bufferStart = m_position - m_bufferBegin;
  // The end of the valid bytes counts as inside: with 500 bytes buffered from offset 1000, a seek
  // to 1500 leaves the buffer drained and the next read refills it.
  if (offset >= bufferStart && offset <= bufferStart + m_bufferEnd) {
    m_bufferBegin = static_cast<size_t>(offset - bufferStart);
    m_position = offset;
    return true;
  }
  // A short read leaves the stream's fail bit set, and seekg would then do nothing.
  m_file.clear();
  m_file.seekg(static_cast<std::streamoff>(offset));
  if (!m_file) return false;
  m_position = offset;
  m_bufferBegin = m_bufferEnd = 0;
  return true;
}

bool ModelByteReader::fill() {
  const uint64_t filePosition = m_position;
  m_file.clear();
  m_file.seekg(static_cast<std::streamoff>(filePosition));
  const size_t want = static_cast<size_t>(std::min<uint64_t>(m_buffer.size(), remaining()));
  m_file.read(reinterpret_cast<char*>(m_buffer.data()), static_cast<std::streamsize>(want));
  const auto got = static_cast<size_t>(m_file.gcount());
  m_bufferBegin = 0;
  m_bufferEnd = got;
  // Lowering m_size brings remaining() to 0 once these bytes are used, which ends readSome's loop.
  if (got < want) m_size = m_position + got;  // the file shrank while we read it
  return got > 0;
}

size_t ModelByteReader::readSome(void* out, size_t count) {
  auto* target = static_cast<uint8_t*>(out);
  size_t done = 0;
  while (done < count) {
    if (m_bufferBegin == m_bufferEnd && (remaining() == 0 || !fill())) break;
    const size_t chunk = std::min(count - done, m_bufferEnd - m_bufferBegin);
    std::memcpy(target + done, m_buffer.data() + m_bufferBegin, chunk);
    m_bufferBegin += chunk;
    m_position += chunk;
    done += chunk;
  }
  return done;
}

bool ModelByteReader::read(void* out, size_t count) {
  if (count == 0) return true;  // an empty table may hand over no buffer at all
  if (count > remaining()) return false;
  if (count <= m_bufferEnd - m_bufferBegin) {  // the common case: a few bytes from the buffer
    std::memcpy(out, m_buffer.data() + m_bufferBegin, count);
    m_bufferBegin += count;
    m_position += count;
    return true;
  }
  return readSome(out, count) == count;
}

bool ModelByteReader::readU8(uint8_t& value) { return read(&value, 1); }

bool ModelByteReader::readU16(uint16_t& value) {
  uint8_t b[2];
  if (!read(b, 2)) return false;
  // Low byte first on any machine: 0x34 0x12 gives 0x1234.
  value = static_cast<uint16_t>(b[0] | b[1] << 8);
  return true;
}

bool ModelByteReader::readU24(uint32_t& value) {
  uint8_t b[3];
  if (!read(b, 3)) return false;
  value = static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 | static_cast<uint32_t>(b[2]) << 16;
  return true;
}

bool ModelByteReader::readU32(uint32_t& value) {
  uint8_t b[4];
  if (!read(b, 4)) return false;
  value = static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 | static_cast<uint32_t>(b[2]) << 16 |
          static_cast<uint32_t>(b[3]) << 24;
  return true;
}

bool ModelByteReader::skip(size_t count) {
  if (count > remaining()) return false;
  // The sum cannot wrap around, because count was just held to the bytes left.
  return seek(m_position + count);
}

}  // namespace velmor::engine
