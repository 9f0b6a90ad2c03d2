// memchr for the page, with wasm SIMD: the C library's own looks at four bytes at a time,
// and the region fill hands it every long row search. Long searches look at 64 bytes a
// step, then the 16 that hold the byte; the last bytes are one load that ends at the end
// of the range. No load reaches outside the n bytes given.

#include <wasm_simd128.h>

#include <cstddef>
#include <cstdint>

namespace {

// One bit a byte: bit i set when byte i of the 16 at p is `pattern`'s.
uint32_t hitsAt(const uint8_t* p, v128_t pattern) {
  return wasm_i8x16_bitmask(wasm_i8x16_eq(wasm_v128_load(p), pattern));
}

}  // namespace

extern "C" void* memchr(const void* s, int c, std::size_t n) {
  const auto* p = static_cast<const uint8_t*>(s);
  const auto byte = static_cast<uint8_t>(c);
  if (n < 16) {
    for (; n > 0; ++p, --n)
      if (*p == byte) return const_cast<uint8_t*>(p);
    return nullptr;
  }
  const v128_t pattern = wasm_i8x16_splat(static_cast<int8_t>(byte));
  const uint8_t* const end = p + n;
  while (end - p >= 64) {
    const v128_t any = wasm_v128_or(wasm_v128_or(wasm_i8x16_eq(wasm_v128_load(p), pattern),
                                                 wasm_i8x16_eq(wasm_v128_load(p + 16), pattern)),
                                    wasm_v128_or(wasm_i8x16_eq(wasm_v128_load(p + 32), pattern),
                                                 wasm_i8x16_eq(wasm_v128_load(p + 48), pattern)));
    if (wasm_v128_any_true(any)) break;
    p += 64;
  }
  for (; end - p >= 16; p += 16)
    if (const uint32_t hits = hitsAt(p, pattern))
      return const_cast<uint8_t*>(p + __builtin_ctz(hits));
  if (p == end) return nullptr;
  // The last 16 bytes; those before p are known not to match.
  const uint8_t* last = end - 16;
  const uint32_t hits = hitsAt(last, pattern) >> (p - last);
  return hits != 0 ? const_cast<uint8_t*>(p + __builtin_ctz(hits)) : nullptr;
}
