// PBKDF2-HMAC-SHA512, the key derivation the encrypted stores are keyed with
// (StoreKeys.h), at the cost of the hash alone.
//
// The derivation is one chain of hash rounds (two SHA-512 block
// compressions each) that cannot be split across threads; every program
// waits for it before its store's first read (the dictionary's word list at
// its start, the input method's first candidates). The library's general
// PBKDF2 goes through its generic MAC and digest objects at every round,
// which adds about half again to the compressions. Here the HMAC key's inner
// and outer states are hashed once, and each round is the two compressions
// of a block laid out in place. The output is PBKDF2's, byte for byte.
#pragma once

#include <cstddef>
#include <string_view>

namespace velmor::userdict {

// Writes `keySize` bytes of PBKDF2-HMAC-SHA512 of `passphrase` and `salt`
// with `rounds` rounds (at least 1) to `key`. False when the hash library
// failed; `key` then holds nothing of use.
bool DerivePbkdf2Sha512(std::string_view passphrase, const unsigned char* salt, std::size_t saltSize, int rounds,
                        unsigned char* key, std::size_t keySize);

}  // namespace velmor::userdict
