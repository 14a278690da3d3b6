// A 24-bit unsigned number kept as three bytes, least significant first, as
// the model file stores word ids. Compared and computed with as a number.
#pragma once

#include <cstdint>

namespace velmor::engine {

inline constexpr uint32_t kMaxUint24 = 0xFFFFFF;

struct Uint24 {
  uint8_t bytes[3] = {0, 0, 0};

  constexpr Uint24() = default;
  // Keeps the low 24 bits of the value.
  constexpr Uint24(uint32_t value)  // NOLINT: converts implicitly by design
      : bytes{static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value >> 16)} {}
  constexpr operator uint32_t() const {  // NOLINT
    return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
           static_cast<uint32_t>(bytes[2]) << 16;
  }
  constexpr uint32_t value() const { return *this; }
};

static_assert(sizeof(Uint24) == 3);

}  // namespace velmor::engine
