// The store key derivation gives PBKDF2-HMAC-SHA512's bytes: compared with
// the hash library's own PBKDF2 on passphrases around the HMAC block size
// (a key longer than a block is hashed first), salts of several lengths,
// one round and many, and outputs shorter and longer than one digest.
#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <string>
#include <vector>

#include "userdict/KeyDerivation.h"

namespace velmor::userdict::testing {
namespace {

std::vector<unsigned char> Library(const std::string& passphrase, const std::string& salt, int rounds,
                                   std::size_t size) {
  std::vector<unsigned char> key(size);
  EXPECT_EQ(PKCS5_PBKDF2_HMAC(passphrase.data(), static_cast<int>(passphrase.size()),
                              reinterpret_cast<const unsigned char*>(salt.data()), static_cast<int>(salt.size()),
                              rounds, EVP_sha512(), static_cast<int>(size), key.data()),
            1);
  return key;
}

std::vector<unsigned char> Ours(const std::string& passphrase, const std::string& salt, int rounds, std::size_t size) {
  std::vector<unsigned char> key(size);
  EXPECT_TRUE(DerivePbkdf2Sha512(passphrase, reinterpret_cast<const unsigned char*>(salt.data()), salt.size(), rounds,
                                 key.data(), key.size()));
  return key;
}

TEST(KeyDerivation, GivesTheBytesOfPbkdf2HmacSha512) {
  const std::string salt16 = std::string("\x00\xff\x10\x80 salt of 16\x01", 16);
  const struct {
    std::string passphrase, salt;
    int rounds;
    std::size_t size;
  } cases[] = {
      {"a passphrase of the test", salt16, 1, 32},
      {"a passphrase of the test", salt16, 2, 32},
      {"a passphrase of the test", salt16, 4099, 32},
      {"", salt16, 1000, 32},
      {"", "", 3, 64},
      {std::string(127, 'p'), salt16, 500, 32},
      {std::string(128, 'p'), salt16, 500, 32},
      {std::string(129, 'p'), salt16, 500, 32},  // hashed to a digest first
      {std::string(300, '\xe0'), std::string(200, 's'), 17, 32},
      {"ஒரு கடவுச்சொல்", salt16, 64, 1},
      {"ஒரு கடவுச்சொல்", salt16, 64, 64},
      {"ஒரு கடவுச்சொல்", salt16, 64, 65},  // a second block, counter 2
      {"ஒரு கடவுச்சொல்", salt16, 9, 200},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Ours(c.passphrase, c.salt, c.rounds, c.size), Library(c.passphrase, c.salt, c.rounds, c.size))
        << "passphrase of " << c.passphrase.size() << " bytes, salt of " << c.salt.size() << ", " << c.rounds
        << " rounds, " << c.size << " bytes out";
  }
}

TEST(KeyDerivation, RefusesNoRounds) {
  unsigned char key[32];
  const unsigned char salt[16] = {};
  EXPECT_FALSE(DerivePbkdf2Sha512("passphrase", salt, sizeof salt, 0, key, sizeof key));
}

}  // namespace
}  // namespace velmor::userdict::testing
