/*
 * Builds a random UUID and hands out the stored one, making it on first use inside the
 * preferences' update callback.
 */
#include "shared/support/UserId.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <random>

namespace velmor::support {

std::string NewUserId() {
  std::random_device source;
  std::array<std::uint8_t, 16> bytes{};
  for (std::size_t i = 0; i < bytes.size(); i += 4) {
    const std::uint32_t word = source();
    // Takes the word's bytes from the lowest up: 0x11223344 gives 44, 33, 22, 11.
    for (std::size_t j = 0; j < 4; ++j) bytes[i + j] = static_cast<std::uint8_t>(word >> (8 * j));
  }
  bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0F) | 0x40);  // version 4
  bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3F) | 0x80);  // the RFC 4122 variant
  std::string text;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) text += '-';
    char digits[3];
    std::snprintf(digits, sizeof digits, "%02x", bytes[i]);
    text += digits;
  }
  return text;
}

std::string UserId(AppGroupDefaults& defaults) {
  std::string id = defaults.GetUserDefaultString(kKeyUserId, "");
  if (!id.empty()) return id;
  // The callback looks at the stored text again, because another program may have written an id
  // since the read above; id carries its choice out.
  defaults.UpdateUserDefaultString(kKeyUserId, "", [&id](const std::string& stored) {
    id = stored.empty() ? NewUserId() : stored;
    return id;
  });
  return id;
}

}  // namespace velmor::support
