#include "graphics/run_watch.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "graphics/segment_raster.h"

namespace pw {

namespace {

uint64_t loadWord(const uint8_t* p) {
  uint64_t word;
  std::memcpy(&word, p, sizeof word);
  return word;
}

// One bit a pixel: bit i set when pixel i of the 64 at `now` differs from pixel i at `was`.
inline uint64_t differingPixels(const uint8_t* now, const uint8_t* was) {
  uint64_t bits = 0;
#if defined(__SSE2__)
  for (int i = 0; i < 4; ++i) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(now + 16 * i));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(was + 16 * i));
    const auto same = static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(a, b)));
    bits |= static_cast<uint64_t>(~same & 0xFFFFu) << (16 * i);
  }
#else
  constexpr uint64_t kLowBits = 0x0101010101010101u;
  for (int i = 0; i < 8; ++i) {
    // Bit 0 of each byte: any bit of the byte's difference; then the eight gathered into
    // the top byte (the multiplier puts bit 0 of byte k at bit 56 + k, with no carries).
    uint64_t d = loadWord(now + 8 * i) ^ loadWord(was + 8 * i);
    d |= d >> 4;
    d |= d >> 2;
    d |= d >> 1;
    bits |= ((d & kLowBits) * 0x0102040810204080u >> 56) << (8 * i);
  }
#endif
  return bits;
}

// The changed pixels of words first to last of a row, into `out` (see noteChangedBits).
void changedWordsPlain(const uint8_t* now, const uint8_t* was, int first, int last, uint64_t* out) {
  for (int w = first; w <= last; ++w) out[w - first] = differingPixels(now + 64 * w, was + 64 * w);
}

#if defined(__x86_64__) && defined(__GNUC__)
#define PW_WIDE_COMPARE 1
// Where the processor compares 64 bytes in one instruction (chosen when the watch is made):
// RunWatch::compareArea's rows, each row's changed pixels as bits over the area's words, its
// span from the first bit set to the last; the bits kept when `keepBits`.
[[gnu::target("avx512bw")]] void compareRowsWide(const PixelPlane& now, const PixelPlane& was,
                                                 PlaneRect area, bool keepBits, PlaneArea& changed,
                                                 std::vector<PlaneSpan>& rows,
                                                 std::vector<uint64_t>& bits) {
  const int firstWord = area.left / 64, lastWord = area.right / 64;
  const uint64_t firstMask = ~uint64_t{0} << (area.left % 64);
  const uint64_t lastMask = ~uint64_t{0} >> (63 - area.right % 64);
  std::array<uint64_t, kPlaneWidth / 64> words{};
  for (int y = area.top; y <= area.bottom; ++y) {
    const uint8_t* a = now.row(y);
    const uint8_t* b = was.row(y);
    uint64_t any = 0;
    for (int w = firstWord; w <= lastWord; ++w) {
      const uint64_t word =
          _mm512_cmpneq_epu8_mask(_mm512_loadu_si512(a + 64 * w), _mm512_loadu_si512(b + 64 * w));
      words[w - firstWord] = word;
      any |= word;
    }
    if (any == 0) continue;
    words[0] &= firstMask;
    words[lastWord - firstWord] &= lastMask;
    int from = 0, to = lastWord - firstWord;
    while (from <= to && words[from] == 0) ++from;
    if (from > to) continue;
    while (words[to] == 0) --to;
    const int left = (firstWord + from) * 64 + std::countr_zero(words[from]);
    const int right = (firstWord + to) * 64 + 63 - std::countl_zero(words[to]);
    changed.add(left, y, right, y);
    rows.push_back(
        {static_cast<int16_t>(y), static_cast<int16_t>(left), static_cast<int16_t>(right)});
    if (keepBits) bits.insert(bits.end(), words.data() + from, words.data() + to + 1);
  }
}

// The rows' spans copied, 64 pixels at a time (those beside a span in its words are the
// same in both planes).
[[gnu::target("avx512bw")]] void copyRowsWide(const PixelPlane& from, PixelPlane& to,
                                              std::span<const PlaneSpan> rows) {
  for (const PlaneSpan& row : rows) {
    const uint8_t* a = from.row(row.y);
    uint8_t* b = to.row(row.y);
    for (int w = row.left / 64; w <= row.right / 64; ++w)
      _mm512_storeu_si512(b + 64 * w, _mm512_loadu_si512(a + 64 * w));
  }
}
#endif

}  // namespace

RunWatch::RunWatch(const PixelPlane& screen) : screen_(screen) {
#if PW_WIDE_COMPARE
  wideCompare_ = __builtin_cpu_supports("avx512bw");
#endif
}

RunWatch::~RunWatch() = default;

void RunWatch::observe(RunObserver& observer) {
  observers_.push_back(&observer);
  if (observer.wantsRecords()) recordObservers_.push_back(&observer);
  if (observer.wantsPixels()) pixelObservers_.push_back(&observer);
  bitsWanted_ = !pixelObservers_.empty();
  if (active_) return;
  active_ = true;
  before_ = std::make_unique<PixelPlane>();
  std::memcpy(before_->row(0), screen_.row(0), kPlaneWidth * kPlaneHeight);
}

void RunWatch::startPrompt() {
  ++line_;
  startConsole(ConsoleText::kPrompt, 0);
}

void RunWatch::startConsole(ConsoleText what, uint8_t page) {
  endConsole();
  console_ = ConsoleRecord{0, line_, what, page, std::nullopt};
  // The start-up screen is painted by the graphics side too (the clearing, the frame).
  consoleCoversScreen_ = what == ConsoleText::kStartupScreen;
}

void RunWatch::endConsole() {
  if (!console_) return;
  ConsoleRecord record = *console_;
  console_.reset();
  PlaneArea area = text_;
  text_.clear();
  if (consoleCoversScreen_) area.addWholePlane();
  consoleCoversScreen_ = false;
  startComparing();
  if (!area.empty())
    compareArea({static_cast<int16_t>(area.left), static_cast<int16_t>(area.top),
                 static_cast<int16_t>(area.right), static_cast<int16_t>(area.bottom)});
  record.step = ++step_;
  tellPixels(record.step, record.changed);
  for (RunObserver* observer : recordObservers_) observer->consolePainted(record, screen_);
}

void RunWatch::tellCommand(CommandRecord& record) {
  for (RunObserver* observer : recordObservers_) observer->commandRun(record, screen_);
}

void RunWatch::commandRan(CommandRecord& record) {
  if (!active_) return;
  endConsole();
  record.step = ++step_;
  record.line = line_;
  record.changed.reset();
  tellCommand(record);
}

void RunWatch::commandDrew(CommandRecord& record, const Viewport& viewport, Point start,
                           Point end) {
  if (!active_) return;
  endConsole();
  Segment segment{start, end};
  if (compareSegment(viewport, segment) && record.move)
    record.move->drawn =
        PlaneSegment{segment.start.x, segment.start.y, segment.end.x, segment.end.y};
  record.step = ++step_;
  record.line = line_;
  tellPixels(record.step, record.changed);
  tellCommand(record);
}

void RunWatch::commandPainted(CommandRecord& record, PlaneRect area) {
  if (!active_) return;
  endConsole();
  compareArea(area);
  record.step = ++step_;
  record.line = line_;
  tellPixels(record.step, record.changed);
  tellCommand(record);
}

void RunWatch::runEnds() {
  if (!active_ || ended_) return;
  endConsole();
  ended_ = true;
  for (RunObserver* observer : observers_) observer->runEnds();
}

void RunWatch::compareArea(PlaneRect area) {
  startComparing();
#if PW_WIDE_COMPARE
  if (wideCompare_) {
    compareRowsWide(screen_, *before_, area, bitsWanted_, changedArea_, rows_, bits_);
    return;
  }
#endif
  const int width = area.right - area.left + 1;
  for (int y = area.top; y <= area.bottom; ++y) {
    const uint8_t* now = screen_.row(y) + area.left;
    const uint8_t* was = before_->row(y) + area.left;
    if (std::memcmp(now, was, static_cast<std::size_t>(width)) == 0) continue;
    // The first and the last pixel that changed, a word at a time from either end.
    int first = 0;
    while (first + 8 <= width && loadWord(now + first) == loadWord(was + first)) first += 8;
    while (now[first] == was[first]) ++first;
    int last = width - 1;
    while (last - 7 > first && loadWord(now + last - 7) == loadWord(was + last - 7)) last -= 8;
    while (now[last] == was[last]) --last;
    addChangedRow(y, area.left + first, area.left + last);
    if (bitsWanted_) noteChangedBits(y, area.left + first, area.left + last);
  }
}

void RunWatch::noteChangedBits(int y, int left, int right) {
  // (The words' 64 pixels lie in the row: it is ten words long.)
  const uint8_t* now = screen_.row(y);
  const uint8_t* was = before_->row(y);
  const int firstWord = left / 64, lastWord = right / 64;
  std::array<uint64_t, kPlaneWidth / 64> words{};
  changedWordsPlain(now, was, firstWord, lastWord, words.data());
  words[0] &= ~uint64_t{0} << (left % 64);
  words[lastWord - firstWord] &= ~uint64_t{0} >> (63 - right % 64);
  bits_.insert(bits_.end(), words.data(), words.data() + (lastWord - firstWord + 1));
}

bool RunWatch::compareSegment(const Viewport& viewport, Segment& segment) {
  startComparing();
  // Clipped as drawSegment clipped it, which it did without an error.
  if (!clipSegment(viewport, segment)) return false;
  const Point left = leftEnd(segment);
  const std::ptrdiff_t base = static_cast<std::ptrdiff_t>(left.y) * kPlaneWidth + left.x;
  uint8_t* was = before_->row(0) + base;
  // The segment was drawn in one colour, and does not cross itself: each of its pixels now
  // has the colour of its first.
  const uint8_t colour = screen_.row(0)[base];
  std::size_t count = 0;
  // Without a branch: whether a pixel changed is as likely as not where a line crosses
  // others, and a guess missed costs more than the stores.
  const auto pixel = [&](std::ptrdiff_t at) {
    segment_[count] = static_cast<uint32_t>(base + at);
    count += was[at] != colour ? 1 : 0;
    was[at] = colour;
  };
  rasteriseSegment(
      segment,
      [&](std::ptrdiff_t at, int n) {
        for (int i = 0; i < n; ++i) pixel(at + i);
      },
      pixel);
  pixelCount_ = count;
  if (count == 0) return true;
  // The pixels go left to right, and up or down all the way: the first and the last that
  // changed span the rectangle.
  const auto xOf = [](uint32_t at) { return static_cast<int>(at % kPlaneWidth); };
  const auto yOf = [](uint32_t at) { return static_cast<int>(at / kPlaneWidth); };
  const uint32_t a = segment_[0], b = segment_[count - 1];
  changedArea_.add(xOf(a), std::min(yOf(a), yOf(b)), xOf(b), std::max(yOf(a), yOf(b)));
  return true;
}

void RunWatch::tellPixels(uint32_t step, std::optional<PlaneRect>& changed) {
  if (changedArea_.empty()) {
    changed.reset();
    return;
  }
  const PlaneRect area{
      static_cast<int16_t>(changedArea_.left), static_cast<int16_t>(changedArea_.top),
      static_cast<int16_t>(changedArea_.right), static_cast<int16_t>(changedArea_.bottom)};
  changed.emplace(area);
  const PixelChanges changes{area,     rows_,
                             bits_,    std::span<const uint32_t>(segment_.data(), pixelCount_),
                             *before_, screen_};
  for (RunObserver* observer : pixelObservers_) observer->pixelsChanged(step, changes);
    // The copy is the screen again: it was already but on the rows' stretches (a segment's
    // pixels were brought up to date as they were compared).
#if PW_WIDE_COMPARE
  if (wideCompare_) {
    copyRowsWide(screen_, *before_, rows_);
    return;
  }
#endif
  for (const PlaneSpan& row : rows_)
    std::memcpy(before_->row(row.y) + row.left, screen_.row(row.y) + row.left,
                static_cast<std::size_t>(row.right - row.left + 1));
}

}  // namespace pw
