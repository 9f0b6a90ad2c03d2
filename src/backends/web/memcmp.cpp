// memcmp for the page, with wasm SIMD: the C library's own compares four bytes at a time,
// and only when both ranges are aligned; the page compares whole planes (the frame last
// drawn, the GIF's frames) and their rows. Long compares look at 64 bytes a step, then 16,
// then the last 16 bytes as one load that ends at the end of the ranges. No load reaches
// outside the n bytes given.

#include <wasm_simd128.h>

#include <cstddef>
#include <cstdint>

namespace {

// All ones in each byte of the 16 at a that equals the byte of the 16 at b.
v128_t sameBytes(const uint8_t* a, const uint8_t* b) {
  return wasm_i8x16_eq(wasm_v128_load(a), wasm_v128_load(b));
}

// One bit a byte: bit i set when byte i of the 16 at a and at b differ.
uint32_t differencesAt(const uint8_t* a, const uint8_t* b) {
  return ~wasm_i8x16_bitmask(sameBytes(a, b)) & 0xFFFFu;
}

int byteOrder(const uint8_t* a, const uint8_t* b, uint32_t differences) {
  const int i = __builtin_ctz(differences);
  return static_cast<int>(a[i]) - static_cast<int>(b[i]);
}

}  // namespace

extern "C" int memcmp(const void* left, const void* right, std::size_t n) {
  const auto* a = static_cast<const uint8_t*>(left);
  const auto* b = static_cast<const uint8_t*>(right);
  if (n < 16) {
    for (; n > 0; ++a, ++b, --n)
      if (*a != *b) return static_cast<int>(*a) - static_cast<int>(*b);
    return 0;
  }
  const uint8_t* const end = a + n;
  while (end - a >= 64) {
    const v128_t same =
        wasm_v128_and(wasm_v128_and(sameBytes(a, b), sameBytes(a + 16, b + 16)),
                      wasm_v128_and(sameBytes(a + 32, b + 32), sameBytes(a + 48, b + 48)));
    if (!wasm_i8x16_all_true(same)) break;
    a += 64;
    b += 64;
  }
  for (; end - a >= 16; a += 16, b += 16)
    if (const uint32_t differences = differencesAt(a, b)) return byteOrder(a, b, differences);
  if (a == end) return 0;
  // The last 16 bytes; those before a are known to be the same.
  const std::ptrdiff_t back = 16 - (end - a);
  const uint32_t differences = differencesAt(a - back, b - back) >> back;
  return differences != 0 ? byteOrder(a, b, differences) : 0;
}
