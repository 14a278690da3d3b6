// The engine's key translation makes no heap allocation: this program counts
// every call of the global operator new.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "ime/keymap/KivraKeyMap.h"

namespace {
std::atomic<long> g_allocations{0};
}

void* operator new(std::size_t size) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace velmor::keymap {
namespace {

TEST(KeyMapAllocation, GetCharStringForKeyAllocatesNothing) {
  KivraKeyMap keyMap;  // an input context's key map, made before counting
  char32_t out[kKeyOutputSize];
  // The counter works.
  const long start = g_allocations.load();
  ::operator delete(::operator new(16));
  ASSERT_EQ(g_allocations.load(), start + 1);

  const long before = g_allocations.load();
  long keys = 0;
  for (int layout = 0; layout <= 10; ++layout) {
    keyMap.SetKeyboardLayout(layout);
    std::int32_t prev = 0;
    for (int round = 0; round < 3; ++round) {
      for (std::int32_t key = 33; key <= 126; ++key) {
        const std::int32_t k = (key * 7 + round * 13) % 94 + 33;  // keys in a mixed order
        keyMap.SetLastCompositionChar(static_cast<std::int32_t>(out[0]));
        keyMap.GetCharStringForKey(k, prev, out);
        prev = k;
        ++keys;
      }
    }
    for (const char* word : {"nandri", "ksha", "hhhh", "bfh", "nN", "Dh", "^q", "trh", "$$"}) {
      std::int32_t p = 0;
      for (const char* c = word; *c; ++c) {
        keyMap.GetCharStringForKey(*c, p, out);
        p = *c;
        ++keys;
      }
    }
  }
  EXPECT_EQ(g_allocations.load(), before) << "over " << keys << " keys";
}

}  // namespace
}  // namespace velmor::keymap
