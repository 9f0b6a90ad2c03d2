// The page's memchr against the plain byte loop it replaces: every length up to past two
// 64-byte steps, every start within a 16-byte block, the byte at every place in the range,
// at none, and just past the end (which must not be found).

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

const void* plainMemchr(const uint8_t* s, uint8_t c, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i)
    if (s[i] == c) return s + i;
  return nullptr;
}

int failures = 0;

void check(const uint8_t* s, int c, std::size_t n, const char* what, std::size_t start) {
  const void* got = std::memchr(s, c, n);
  const void* want = plainMemchr(s, static_cast<uint8_t>(c), n);
  if (got == want) return;
  if (++failures <= 10)
    std::printf("memchr: %s, start %zu, length %zu: got %td, want %td\n", what, start, n,
                got ? static_cast<const uint8_t*>(got) - s : -1,
                want ? static_cast<const uint8_t*>(want) - s : -1);
}

}  // namespace

int main() {
  constexpr std::size_t kMaxLength = 160;
  alignas(16) uint8_t buffer[16 + kMaxLength + 16];
  for (std::size_t start = 0; start < 16; ++start) {
    uint8_t* s = buffer + start;
    for (std::size_t n = 0; n <= kMaxLength; ++n) {
      std::memset(buffer, 7, sizeof buffer);
      check(s, 9, n, "absent", start);
      s[n] = 9;  // just past the range
      check(s, 9, n, "just past the end", start);
      for (std::size_t at = 0; at < n; ++at) {
        s[at] = 9;
        check(s, 9, n, "one", start);
        check(s, 9 + 256, n, "one, searched as int 265", start);
        if (at + 1 < n) {
          s[n - 1] = 9;  // a second, later one: the first is the answer
          check(s, 9, n, "two", start);
          s[n - 1] = 7;
        }
        s[at] = 7;
      }
    }
  }
  // Bytes above 127, which SIMD compares must not treat as negative.
  alignas(16) uint8_t high[80];
  for (std::size_t i = 0; i < sizeof high; ++i) high[i] = static_cast<uint8_t>(0x80 + i);
  for (std::size_t i = 0; i < sizeof high; ++i)
    check(high, 0x80 + static_cast<int>(i), sizeof high, "high", 0);
  if (failures == 0) std::printf("memchr: all cases agree\n");
  return failures == 0 ? 0 : 1;
}
