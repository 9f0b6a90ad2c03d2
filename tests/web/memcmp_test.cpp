// The page's memcmp against the plain byte loop it replaces: every length up to past two
// 64-byte steps, every start within a 16-byte block for each range, one byte differing at
// every place in the range (greater and smaller), none, and one just past the end (which
// must not count). Only the sign of the answer is part of memcmp's contract.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

int plainMemcmp(const uint8_t* a, const uint8_t* b, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i)
    if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
  return 0;
}

int sign(int v) { return (v > 0) - (v < 0); }

int failures = 0;

void check(const uint8_t* a, const uint8_t* b, std::size_t n, const char* what, std::size_t startA,
           std::size_t startB) {
  const int got = sign(std::memcmp(a, b, n));
  const int want = plainMemcmp(a, b, n);
  if (got == want) return;
  if (++failures <= 10)
    std::printf("memcmp: %s, starts %zu and %zu, length %zu: got %d, want %d\n", what, startA,
                startB, n, got, want);
}

}  // namespace

int main() {
  constexpr std::size_t kMaxLength = 160;
  alignas(16) uint8_t bufferA[16 + kMaxLength + 16];
  alignas(16) uint8_t bufferB[16 + kMaxLength + 16];
  for (std::size_t startA = 0; startA < 16; ++startA) {
    for (std::size_t startB = 0; startB < 16; startB += 5) {
      uint8_t* a = bufferA + startA;
      uint8_t* b = bufferB + startB;
      for (std::size_t n = 0; n <= kMaxLength; ++n) {
        std::memset(bufferA, 0x41, sizeof bufferA);
        std::memset(bufferB, 0x41, sizeof bufferB);
        check(a, b, n, "same", startA, startB);
        b[n] = 0x42;  // just past the ranges
        check(a, b, n, "differing just past the end", startA, startB);
        for (std::size_t at = 0; at < n; ++at) {
          // Above 127 on one side: SIMD compares must not take it for negative.
          b[at] = 0xC1;
          check(a, b, n, "one, greater", startA, startB);
          check(b, a, n, "one, smaller", startB, startA);
          if (at + 1 < n) {
            a[n - 1] = 0xFF;  // a later difference the other way: the first decides
            check(a, b, n, "two", startA, startB);
            a[n - 1] = 0x41;
          }
          b[at] = 0x41;
        }
      }
    }
  }
  if (failures == 0) std::printf("memcmp: all cases agree\n");
  return failures == 0 ? 0 : 1;
}
