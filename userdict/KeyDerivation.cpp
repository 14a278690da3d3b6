// The round uses the library's SHA-512 block compression (its own assembly
// for this processor), which it still exports but marks as deprecated in
// favour of its generic digest objects, the very overhead this file avoids.
#define OPENSSL_SUPPRESS_DEPRECATED
#include "userdict/KeyDerivation.h"

#include <openssl/crypto.h>
#include <openssl/sha.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

namespace velmor::userdict {
namespace {

constexpr std::size_t kBlockBytes = SHA512_CBLOCK;          // 128
constexpr std::size_t kDigestBytes = SHA512_DIGEST_LENGTH;  // 64

void PutBigEndian(unsigned char* out, std::uint64_t value) {
  for (int i = 7; i >= 0; --i) {
    out[i] = static_cast<unsigned char>(value & 0xFF);
    value >>= 8;
  }
}

// The state after a compression, written out as the digest would be.
void StateBytes(const SHA512_CTX& state, unsigned char* out) {
  for (int i = 0; i < 8; ++i) PutBigEndian(out + 8 * i, state.h[i]);
}

// HMAC-SHA512 with the inner and outer key states hashed once.
class HmacSha512 {
 public:
  bool Init(std::string_view key) {
    std::array<unsigned char, kBlockBytes> padded{};
    if (key.size() > kBlockBytes) {
      if (!SHA512(reinterpret_cast<const unsigned char*>(key.data()), key.size(), padded.data())) return false;
    } else {
      std::memcpy(padded.data(), key.data(), key.size());
    }
    std::array<unsigned char, kBlockBytes> inner{}, outer{};
    for (std::size_t i = 0; i < kBlockBytes; ++i) {
      inner[i] = padded[i] ^ 0x36;
      outer[i] = padded[i] ^ 0x5C;
    }
    const bool ok = SHA512_Init(&m_inner) && SHA512_Update(&m_inner, inner.data(), inner.size()) &&
                    SHA512_Init(&m_outer) && SHA512_Update(&m_outer, outer.data(), outer.size());
    OPENSSL_cleanse(padded.data(), padded.size());
    OPENSSL_cleanse(inner.data(), inner.size());
    OPENSSL_cleanse(outer.data(), outer.size());
    return ok;
  }

  // The MAC of a message given in two parts.
  bool Mac(const unsigned char* first, std::size_t firstSize, const unsigned char* second, std::size_t secondSize,
           unsigned char* out) const {
    SHA512_CTX state = m_inner;
    bool ok = SHA512_Update(&state, first, firstSize) && SHA512_Update(&state, second, secondSize) &&
              SHA512_Final(out, &state);
    state = m_outer;
    ok = ok && SHA512_Update(&state, out, kDigestBytes) && SHA512_Final(out, &state);
    OPENSSL_cleanse(&state, sizeof state);
    return ok;
  }

  // The MAC of a digest-sized message, as one compression of each state:
  // `block` holds the message in its first 64 bytes and the padding of a
  // 64-byte message after a key block in the rest; the MAC replaces the
  // message.
  void MacInPlace(unsigned char* block) const {
    SHA512_CTX state = m_inner;
    SHA512_Transform(&state, block);
    StateBytes(state, block);
    state = m_outer;
    SHA512_Transform(&state, block);
    StateBytes(state, block);
  }

  ~HmacSha512() {
    OPENSSL_cleanse(&m_inner, sizeof m_inner);
    OPENSSL_cleanse(&m_outer, sizeof m_outer);
  }

 private:
  SHA512_CTX m_inner{};
  SHA512_CTX m_outer{};
};

}  // namespace

bool DerivePbkdf2Sha512(std::string_view passphrase, const unsigned char* salt, std::size_t saltSize, int rounds,
                        unsigned char* key, std::size_t keySize) {
  if (rounds < 1) return false;
  HmacSha512 mac;
  if (!mac.Init(passphrase)) return false;
  // A digest-sized message after the key block: the padding's end marker
  // and the length in bits of both.
  std::array<unsigned char, kBlockBytes> block{};
  block[kDigestBytes] = 0x80;
  PutBigEndian(block.data() + kBlockBytes - 8, (kBlockBytes + kDigestBytes) * 8);
  std::array<unsigned char, kDigestBytes> sum{};
  bool ok = true;
  for (std::uint32_t index = 1; keySize > 0; ++index) {
    const unsigned char counter[4] = {static_cast<unsigned char>(index >> 24), static_cast<unsigned char>(index >> 16),
                                      static_cast<unsigned char>(index >> 8), static_cast<unsigned char>(index)};
    if (!mac.Mac(salt, saltSize, counter, sizeof counter, block.data())) {
      ok = false;
      break;
    }
    std::memcpy(sum.data(), block.data(), kDigestBytes);
    for (int round = 1; round < rounds; ++round) {
      mac.MacInPlace(block.data());
      for (std::size_t i = 0; i < kDigestBytes; ++i) sum[i] ^= block[i];
    }
    const std::size_t part = std::min(keySize, kDigestBytes);
    std::memcpy(key, sum.data(), part);
    key += part;
    keySize -= part;
  }
  OPENSSL_cleanse(block.data(), block.size());
  OPENSSL_cleanse(sum.data(), sum.size());
  return ok;
}

}  // namespace velmor::userdict
