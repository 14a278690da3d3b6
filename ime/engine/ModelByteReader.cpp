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
  file_.open(path, std::ios::binary);
  if (!file_) return false;
  size_ = fileSize;
  position_ = 0;
  bufferBegin_ = bufferEnd_ = 0;
  buffer_.resize(static_cast<size_t>(std::min<uint64_t>(kBufferSize, std::max<uint64_t>(size_, 1))));
  return true;
}

bool ModelByteReader::seek(uint64_t offset) {
  if (offset > size_) return false;
  // Stay inside the buffer when the target is already there.
  const uint64_t bufferStart = position_ - bufferBegin_;
  if (offset >= bufferStart && offset <= bufferStart + bufferEnd_) {
    bufferBegin_ = static_cast<size_t>(offset - bufferStart);
    position_ = offset;
    return true;
  }
  file_.clear();
  file_.seekg(static_cast<std::streamoff>(offset));
  if (!file_) return false;
  position_ = offset;
  bufferBegin_ = bufferEnd_ = 0;
  return true;
}

bool ModelByteReader::fill() {
  const uint64_t filePosition = position_;
  file_.clear();
  file_.seekg(static_cast<std::streamoff>(filePosition));
  const size_t want = static_cast<size_t>(std::min<uint64_t>(buffer_.size(), remaining()));
  file_.read(reinterpret_cast<char*>(buffer_.data()), static_cast<std::streamsize>(want));
  const auto got = static_cast<size_t>(file_.gcount());
  bufferBegin_ = 0;
  bufferEnd_ = got;
  if (got < want) size_ = position_ + got;  // the file shrank while we read it
  return got > 0;
}

size_t ModelByteReader::readSome(void* out, size_t count) {
  auto* target = static_cast<uint8_t*>(out);
  size_t done = 0;
  while (done < count) {
    if (bufferBegin_ == bufferEnd_ && (remaining() == 0 || !fill())) break;
    const size_t chunk = std::min(count - done, bufferEnd_ - bufferBegin_);
    std::memcpy(target + done, buffer_.data() + bufferBegin_, chunk);
    bufferBegin_ += chunk;
    position_ += chunk;
    done += chunk;
  }
  return done;
}

bool ModelByteReader::read(void* out, size_t count) {
  if (count == 0) return true;  // an empty table may hand over no buffer at all
  if (count > remaining()) return false;
  if (count <= bufferEnd_ - bufferBegin_) {  // the common case: a few bytes from the buffer
    std::memcpy(out, buffer_.data() + bufferBegin_, count);
    bufferBegin_ += count;
    position_ += count;
    return true;
  }
  return readSome(out, count) == count;
}

bool ModelByteReader::readU8(uint8_t& value) { return read(&value, 1); }

bool ModelByteReader::readU16(uint16_t& value) {
  uint8_t b[2];
  if (!read(b, 2)) return false;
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
  return seek(position_ + count);
}

}  // namespace velmor::engine
