// Buffered, bounds-checked reading of a model file. Every read is checked
// against the bytes left in the file, so a cut-short or lying file makes a
// read fail instead of yielding garbage.
#pragma once

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace velmor::engine {

class ModelByteReader {
 public:
  ModelByteReader();

  // Opens a regular file for reading; false when it cannot be opened.
  bool open(const std::string& path);

  uint64_t size() const { return m_size; }
  uint64_t position() const { return m_position; }
  uint64_t remaining() const { return m_size - m_position; }

  // Moves to `offset`; false (and no move) when it lies beyond the end.
  bool seek(uint64_t offset);

  // Reads exactly `count` bytes; false, reading nothing, when fewer are left.
  bool read(void* out, size_t count);
  // Reads up to `count` bytes and returns how many were read.
  size_t readSome(void* out, size_t count);

  bool readU8(uint8_t& value);
  bool readU16(uint16_t& value);
  bool readU24(uint32_t& value);
  bool readU32(uint32_t& value);
  // Skips `count` bytes that must exist.
  bool skip(size_t count);

 private:
  bool fill();

  std::ifstream m_file;
  uint64_t m_size = 0;
  uint64_t m_position = 0;
  std::vector<uint8_t> m_buffer;
  size_t m_bufferBegin = 0;  // next unread byte in m_buffer
  size_t m_bufferEnd = 0;    // end of valid bytes in m_buffer
};

}  // namespace velmor::engine
