#include "userdict/DataFileCodec.h"

#include <zlib.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "platform/settings.h"
#include "shared/text/StringConvert.h"

namespace velmor::userdict {
namespace {

// The built-in key, kept scrambled with the one-byte scrambler.
constexpr unsigned char kScrambledDataKey[18] = {0x0E, 0x31, 0x6D, 0x79, 0x2B, 0x16, 0x2D, 0x63, 0x7B,
                                                 0x08, 0x20, 0x68, 0x1A, 0x0C, 0x37, 0x6F, 0x04, 0x22};

constexpr size_t kInflateChunk = 64 * 1024;

}  // namespace

std::string dataFileKey() {
  const std::string builtIn =
      text::deobfuscate(std::string(reinterpret_cast<const char*>(kScrambledDataKey), sizeof(kScrambledDataKey)));
  std::string key = velmor::platform::SettingOr(kDataFileKeySetting, builtIn);
  return key.empty() ? builtIn : key;
}

void scrambleWithKey(std::string& text, const std::string& key) {
  if (key.empty()) return;
  for (size_t i = 0; i < text.size(); ++i) text[i] = static_cast<char>(text[i] ^ key[i % key.size()]);
}

std::optional<std::string> zlibCompress(const std::string& bytes) {
  uLongf length = compressBound(static_cast<uLong>(bytes.size()));
  std::string out(length, '\0');
  if (compress(reinterpret_cast<Bytef*>(out.data()), &length, reinterpret_cast<const Bytef*>(bytes.data()),
               static_cast<uLong>(bytes.size())) != Z_OK) {
    return std::nullopt;
  }
  out.resize(length);
  return out;
}

std::optional<std::string> zlibInflate(const std::string& bytes, size_t limit, bool* tooLarge) {
  if (tooLarge) *tooLarge = false;
  if (bytes.size() > UINT32_MAX) return std::nullopt;
  // Inflates the whole stream, handing each piece of content to `piece`
  // (which answers false to stop); true when the stream ended whole.
  const auto inflateAll = [&bytes](auto&& piece) {
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK) return false;
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_in = static_cast<uInt>(bytes.size());
    char chunk[kInflateChunk];
    int rc = Z_OK;
    while (rc == Z_OK) {
      stream.next_out = reinterpret_cast<Bytef*>(chunk);
      stream.avail_out = sizeof chunk;
      rc = inflate(&stream, Z_NO_FLUSH);
      // Z_BUF_ERROR: no progress with all input given, the stream is cut short.
      if ((rc == Z_OK || rc == Z_STREAM_END) && !piece(chunk, sizeof chunk - stream.avail_out)) rc = Z_BUF_ERROR;
    }
    inflateEnd(&stream);
    return rc == Z_STREAM_END;
  };
  // Once to learn the size (stopping past the limit), once to fill a buffer
  // of exactly that size: the content is never held twice.
  size_t size = 0;
  const bool measured = inflateAll([&](const char*, size_t n) {
    size += n;
    return size <= limit;
  });
  if (!measured) {
    if (tooLarge && size > limit) *tooLarge = true;
    return std::nullopt;
  }
  std::string out;
  out.reserve(size);
  if (!inflateAll([&](const char* data, size_t n) {
        out.append(data, n);
        return out.size() <= size;
      }) ||
      out.size() != size) {
    return std::nullopt;
  }
  return out;
}

}  // namespace velmor::userdict
