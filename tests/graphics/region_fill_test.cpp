#include "graphics/region_fill.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <initializer_list>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "graphics/graphics_test.h"

namespace pw {
namespace {

TEST(SpanQueue, FirstInFirstOutAcrossTheWrapAndFullIsError7) {
  SpanQueue queue(2);
  queue.push({1, 0, 1, SpanDirection::kDown});
  queue.push({2, 0, 1, SpanDirection::kUp});
  EXPECT_EQ(errorOf([&] { queue.push({3, 0, 1, SpanDirection::kDown}); }), kOutOfMemory);
  EXPECT_EQ(queue.pop().x, 1);
  queue.push({3, 0, 1, SpanDirection::kDown});  // wraps round the end of the ring
  EXPECT_EQ(queue.size(), 2u);
  const PendingSpan second = queue.pop();
  EXPECT_EQ(second.x, 2);
  EXPECT_EQ(second.direction, SpanDirection::kUp);
  EXPECT_EQ(queue.pop().x, 3);
  EXPECT_TRUE(queue.empty());
}

TEST(FillQueue, CapacityFromFreeWorkMemory) {
  struct Case {
    uint32_t freeBytes;
    std::size_t capacity;  // 0: error 7
  };
  // Capacity (F - 266) div 9 from F = 283 up; below, B = F - 256 (less 9 when it can) is
  // under 18.
  constexpr Case kCases[] = {{0, 0},
                             {255, 0},
                             {256, 0},
                             {264, 0},
                             {265, 0},
                             {282, 0},
                             {283, 1},
                             {284, 2},
                             {292, 2},
                             {301, 3},
                             {302, 4},
                             {65536, 7252},
                             {kDefaultFreeWorkMemory, 7252}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.freeBytes);
    if (c.capacity == 0) {
      EXPECT_EQ(errorOf([&] { reserveFillQueue(c.freeBytes); }), kOutOfMemory);
    } else {
      EXPECT_EQ(reserveFillQueue(c.freeBytes).capacity(), c.capacity);
    }
  }
}

// A fill on a small viewport: the picture's outer ring of pixels lies outside the viewport,
// so each expected picture also shows that the fill never leaves it. Border colour 5, paint
// colour 1 unless a case says otherwise.
struct FillCase {
  const char* why;
  std::vector<std::string_view> before;
  Point seed;  // relative to the picture's top-left pixel
  std::vector<std::string_view> after;
  uint8_t paint = 1;
  uint8_t border = 5;
};

// A plane and the viewport of the picture's inside, and the free memory the queue is
// reserved from.
class RegionFillTest : public ::testing::Test {
 protected:
  static constexpr int kX0 = 100, kY0 = 100;  // where the pictures go

  // Paints the picture, makes its inside the viewport and fills from the seed.
  std::string fill(const FillCase& c) {
    const int width = static_cast<int>(c.before.front().size());
    const int height = static_cast<int>(c.before.size());
    const Viewport viewport = viewportOf(kX0 + 1, kY0 + 1, kX0 + width - 2, kY0 + height - 2);
    for (std::size_t i = 0; i < c.before.size(); ++i) {
      paintArt(plane_, kX0, kY0 + static_cast<int>(i), {c.before[i]});
    }
    SpanQueue queue = reserveFillQueue(freeWorkMemory_);
    const Point seed{static_cast<int16_t>(kX0 + c.seed.x), static_cast<int16_t>(kY0 + c.seed.y)};
    fillRegion(plane_, viewport, queue, seed, c.paint, c.border);
    return plane_.art(kX0, kY0, kX0 + width - 1, kY0 + height - 1);
  }

  PixelPlane plane_;
  uint32_t freeWorkMemory_ = kDefaultFreeWorkMemory;

  static std::string joined(const std::vector<std::string_view>& rows) {
    std::string out;
    for (std::string_view row : rows) (out += row) += '\n';
    return out;
  }
};

TEST_F(RegionFillTest, FillsTheFourConnectedRegionAroundTheSeed) {
  const std::vector<std::string_view> ring = {
      "............",  //
      ".5555555555.",  //
      ".5........5.",  //
      ".5.555555.5.",  //
      ".5.5....5.5.",  //
      ".5.5....5.5.",  //
      ".5.5....5.5.",  //
      ".5555555555.",  //
      "............",
  };
  const std::vector<std::string_view> ringFilled = {
      "............",  //
      ".5555555555.",  //
      ".5111111115.",  //
      ".5155555515.",  //
      ".515....515.",  //
      ".515....515.",  //
      ".515....515.",  //
      ".5555555555.",  //
      "............",
  };
  const FillCase kCases[] = {
      // The corner pixels outside the outline touch the inside only diagonally.
      {"closed outline, no diagonal leaks",
       {"..........",  //
        "..5555....",  //
        ".5....5...",  //
        ".5....5...",  //
        "..5555....",  //
        ".........."},
       {3, 2},
       {"..........",  //
        "..5555....",  //
        ".511115...",  //
        ".511115...",  //
        "..5555....",  //
        ".........."}},
      // From the left leg the fill goes up, across the top (whose run overhangs the extent
      // and goes back down) and down the right leg; the enclosed box stays empty.
      {"round a bend from the left", ring, {2, 6}, ringFilled},
      // From the right leg the top row's run has a left part, which goes back down.
      {"round a bend from the right", ring, {9, 6}, ringFilled},
      {"empty viewport: up to every edge, right edge included",
       {".......",  //
        ".......",  //
        ".......",  //
        "......."},
       {2, 1},
       {".......",  //
        ".11111.",  //
        ".11111.",  //
        "......."}},
      {"other interior colours are painted over",
       {"........",  //
        ".55555..",  //
        ".52375..",  //
        ".55555..",  //
        "........"},
       {2, 2},
       {"........",  //
        ".55555..",  //
        ".51115..",  //
        ".55555..",  //
        "........"}},
      // The band is a run that already has the paint colour everywhere: neither painted nor
      // followed, so the fill stops there.
      {"band of the paint colour stops the fill",
       {"............",  //
        ".5555555555.",  //
        ".5........5.",  //
        ".5111111115.",  //
        ".5........5.",  //
        ".5555555555.",  //
        "............"},
       {4, 2},
       {"............",  //
        ".5555555555.",  //
        ".5111111115.",  //
        ".5111111115.",  //
        ".5........5.",  //
        ".5555555555.",  //
        "............"}},
      {"one pixel of another colour lets it pass",
       {"............",  //
        ".5555555555.",  //
        ".5........5.",  //
        ".5111161115.",  //
        ".5........5.",  //
        ".5555555555.",  //
        "............"},
       {4, 2},
       {"............",  //
        ".5555555555.",  //
        ".5111111115.",  //
        ".5111111115.",  //
        ".5111111115.",  //
        ".5555555555.",  //
        "............"}},
      // Further along the extent, a run already of the paint colour is not followed either:
      // the pixels below it, walled off from the rest, stay unpainted.
      {"later run of the paint colour is not followed",
       {"............",  //
        ".5555555555.",  //
        ".5........5.",  //
        ".5....51115.",  //
        ".5....5...5.",  //
        ".5555555555.",  //
        "............"},
       {3, 2},
       {"............",  //
        ".5555555555.",  //
        ".5111111115.",  //
        ".5111151115.",  //
        ".511115...5.",  //
        ".5555555555.",  //
        "............"}},
      // The run under the extent already has the paint colour but its left part does not:
      // the whole run is followed on down, as well as the left part going back up.
      {"unpainted left part of a painted run",
       {"............",  //
        ".5555555555.",  //
        ".55555....5.",  //
        ".5....11115.",  //
        ".5........5.",  //
        ".5555555555.",  //
        "............"},
       {7, 2},
       {"............",  //
        ".5555555555.",  //
        ".5555511115.",  //
        ".5111111115.",  //
        ".5111111115.",  //
        ".5555555555.",  //
        "............"}},
      // Nothing changes on the seed row, but both neighbouring rows are still examined.
      {"seed run already painted",
       {"............",  //
        ".5555555555.",  //
        ".5........5.",  //
        ".5111111115.",  //
        ".5........5.",  //
        ".5555555555.",  //
        "............"},
       {4, 3},
       {"............",  //
        ".5555555555.",  //
        ".5111111115.",  //
        ".5111111115.",  //
        ".5111111115.",  //
        ".5555555555.",  //
        "............"}},
      {"seed on a border pixel: nothing",
       {"......",  //
        ".5555.",  //
        ".5..5.",  //
        ".5555.",  //
        "......"},
       {1, 2},
       {"......",  //
        ".5555.",  //
        ".5..5.",  //
        ".5555.",  //
        "......"}},
      {"seed outside the viewport: nothing",
       {"......",  //
        "......",  //
        "......",  //
        "......"},
       {0, 1},
       {"......",  //
        "......",  //
        "......",  //
        "......"}},
      // Painting makes every pixel a border pixel as it goes; the region still fills once.
      {"paint colour equal to the border colour",
       {".......",  //
        ".5555..",  //
        ".5..5..",  //
        ".5..5..",  //
        ".5555..",  //
        "......."},
       {2, 2},
       {".......",  //
        ".5555..",  //
        ".5555..",  //
        ".5555..",  //
        ".5555..",  //
        "......."},
       5},
  };
  for (const FillCase& c : kCases) {
    SCOPED_TRACE(c.why);
    plane_.fill(0);
    EXPECT_EQ(fill(c), joined(c.after));
  }
}

TEST_F(GraphicsTest, FillDoesNotMoveTheCursorOrChangeTheColour) {
  screen_.setViewport({101, 101}, {102, 102});
  screen_.setDrawingColor(7);
  SpanQueue queue = screen_.reserveFillQueue();
  screen_.fillRegion(queue, {101, 101}, 1, 5);
  EXPECT_EQ(plane().count(1), 4);
  EXPECT_EQ(screen_.cursor().point(), (Point{102, 102}));  // the viewport's centre
  EXPECT_EQ(screen_.drawingColor(), 7);                    // the P command sets it, not the fill
}

// Teeth of interior columns hanging from a spine: the spine's downward span finds four
// one-pixel runs on the row below and queues all four before any is taken, so the queue
// must hold four entries at once. Afterwards each tooth takes one entry and gives one.
TEST_F(RegionFillTest, CombExhaustsASmallQueue) {
  const FillCase comb = {"comb",
                         {".........",  //
                          ".........",  //
                          "..5.5.5..",  //
                          "..5.5.5..",  //
                          "..5.5.5..",  //
                          "..5.5.5..",  //
                          "........."},
                         {4, 1},
                         {}};
  freeWorkMemory_ = 302;                       // 4 entries
  EXPECT_EQ(fill(comb), picture({".........",  //
                                 ".1111111.",  //
                                 ".1515151.",  //
                                 ".1515151.",  //
                                 ".1515151.",  //
                                 ".1515151.",  //
                                 "........."}));

  plane_.fill(0);
  freeWorkMemory_ = 301;  // 3 entries: the fourth tooth's entry does not fit
  EXPECT_EQ(errorOf([&] { fill(comb); }), kOutOfMemory);
  // What was painted until then stays: the spine and the four runs found below it.
  EXPECT_EQ(plane_.art(kX0, kY0, kX0 + 8, kY0 + 6), picture({".........",  //
                                                             ".1111111.",  //
                                                             ".1515151.",  //
                                                             "..5.5.5..",  //
                                                             "..5.5.5..",  //
                                                             "..5.5.5..",  //
                                                             "........."}));
}

// The fill rules written out plainly, one pixel at a time, on a copy of the plane: the
// fill's row searches and its shortcut over ground already covered must give the same
// pixels, the same queue traffic and the same point of exhaustion.
class PlainFill {
 public:
  PlainFill(const PixelPlane& plane, const Viewport& v, std::size_t capacity, uint8_t paint,
            uint8_t border)
      : v_(v), capacity_(capacity), paint_(paint), border_(border) {
    pixels_.assign(plane.row(0), plane.row(0) + kPlaneWidth * kPlaneHeight);
  }

  // False when the queue overflowed.
  bool run(int sx, int sy) {
    if (sx < v_.left || sx > v_.right || sy < v_.top || sy > v_.bottom) return true;
    int a, b;
    bool changed;
    if (!scanRunRight(sx, sy, 1, a, b, changed)) return true;
    int c, length;
    scanRunLeft(a, sy, c, length, changed);
    if (!push({c, sy, b - c + 1, false})) return false;
    if (!process({c, sy, b - c + 1, true})) return false;
    while (!queue_.empty()) {
      const Span span = queue_.front();
      queue_.pop_front();
      if (!process(span)) return false;
    }
    return true;
  }

  const std::vector<uint8_t>& pixels() const { return pixels_; }
  std::size_t pushes() const { return pushes_; }
  std::size_t peak() const { return peak_; }

 private:
  struct Span {
    int x, y, length;
    bool up;
  };
  uint8_t& at(int x, int y) { return pixels_[static_cast<std::size_t>(y) * kPlaneWidth + x]; }

  bool paintIfChanged(int from, int to, int y) {
    bool changed = false;
    for (int x = from; x <= to; ++x) changed = changed || at(x, y) != paint_;
    for (int x = from; changed && x <= to; ++x) at(x, y) = paint_;
    return changed;
  }
  bool scanRunRight(int x, int y, int count, int& a, int& b, bool& changed) {
    while (at(x, y) == border_) {
      if (x == v_.right || count - 1 == 0) return false;
      --count;
      ++x;
    }
    a = b = x;
    while (b < v_.right && at(b + 1, y) != border_) ++b;
    changed = paintIfChanged(a, b, y);
    return true;
  }
  void scanRunLeft(int a, int y, int& c, int& length, bool& changed) {
    c = a;
    while (c - 1 >= v_.left && at(c - 1, y) != border_) --c;
    length = a - c;
    changed = length > 0 && paintIfChanged(c, a - 1, y);
  }
  bool push(const Span& span) {
    if (queue_.size() == capacity_) return false;
    queue_.push_back(span);
    ++pushes_;
    peak_ = std::max(peak_, queue_.size());
    return true;
  }
  bool process(const Span& span) {
    const int e = span.x + span.length - 1;
    const int y = span.up ? span.y - 1 : span.y + 1;
    if (y < v_.top || y > v_.bottom) return true;
    int a, b, c, l;
    bool r, k;
    if (!scanRunRight(span.x, y, span.length, a, b, r)) return true;
    scanRunLeft(a, y, c, l, k);
    if (k && l >= 2 && !push({c, y, l, !span.up})) return false;
    if ((k || r) && !push({c, y, b - c + 1, span.up})) return false;
    for (;;) {
      if (b == e) return true;
      if (b > e) return b - e < 2 || push({e + 2, y, b - e - 1, !span.up});
      if (!scanRunRight(b + 1, y, e - b, a, b, r)) return true;
      if (r && !push({a, y, b - a + 1, span.up})) return false;
    }
  }

  std::vector<uint8_t> pixels_;
  std::deque<Span> queue_;
  const Viewport v_;
  const std::size_t capacity_;
  const uint8_t paint_, border_;
  std::size_t pushes_ = 0, peak_ = 0;
};

TEST(RegionFill, AgreesWithThePlainRulesOnRandomPictures) {
  PixelPlane plane;
  std::mt19937 rng(2024);
  for (int trial = 0; trial < 400; ++trial) {
    SCOPED_TRACE(trial);
    // A viewport of up to 70x40 somewhere on the plane, a border density from 0 to 60%,
    // some pixels already of the paint colour, and now and then a small queue.
    const int16_t left = static_cast<int16_t>(rng() % 560), top = static_cast<int16_t>(rng() % 300);
    const int16_t right = static_cast<int16_t>(left + 1 + rng() % 70);
    const int16_t bottom = static_cast<int16_t>(top + 1 + rng() % 40);
    const Viewport viewport = viewportOf(left, top, right, bottom);
    const uint8_t paint = rng() % 16, border = trial % 10 == 0 ? paint : rng() % 16;
    const unsigned borderPercent = rng() % 61, paintPercent = rng() % 30;
    for (int y = top - 1; y <= bottom + 1; ++y) {
      for (int x = left - 1; x <= right + 1; ++x) {
        if (x < 0 || y < 0 || x >= kPlaneWidth || y >= kPlaneHeight) continue;
        const unsigned roll = rng() % 100;
        plane.set(x, y,
                  roll < borderPercent                  ? border
                  : roll < borderPercent + paintPercent ? paint
                                                        : rng() % 16);
      }
    }
    const uint32_t freeBytes = trial % 4 == 0 ? 283 + rng() % 200 : 65536;
    SpanQueue queue = reserveFillQueue(freeBytes);
    const int16_t sx = static_cast<int16_t>(left + rng() % (right - left + 1));
    const int16_t sy = static_cast<int16_t>(top + rng() % (bottom - top + 1));

    PlainFill plain(plane, viewport, queue.capacity(), paint, border);
    const bool plainFinished = plain.run(sx, sy);
    const ErrorNumber error = errorOf([&] {
      fillRegion(plane, viewport, queue, {sx, sy}, paint, border);
    });
    EXPECT_EQ(error, plainFinished ? 0 : kOutOfMemory);
    EXPECT_EQ(queue.pushes(), plain.pushes());
    EXPECT_EQ(queue.peak(), plain.peak());
    EXPECT_TRUE(std::equal(plain.pixels().begin(), plain.pixels().end(), plane.row(0)));
  }
}

// P 1,5 and P 1,7 on the empty drawing area after start-up, seeded at the cursor (320,210):
// the whole viewport becomes 1 and the frame and everything outside keep their pixels.
class EmptyProgramViewportFill : public GraphicsTest,
                                 public testing::WithParamInterface<uint8_t> {};

TEST_P(EmptyProgramViewportFill, PaintsTheWholeViewport) {
  startUpScreen();
  plane().set(0, 0, 2);  // a banner pixel
  SpanQueue queue = screen_.reserveFillQueue();
  screen_.fillRegion(queue, screen_.cursor().point(), 1, GetParam());
  EXPECT_EQ(plane().count(1), 637 * 278);
  EXPECT_EQ(plane().art(1, 70, 3, 72), picture({"555",  //
                                                "511",  //
                                                "511"}));
  EXPECT_EQ(plane().art(637, 347, 639, 349), picture({"115",  //
                                                      "115",  //
                                                      "555"}));
  EXPECT_EQ(plane().count(5), 1834);
  EXPECT_EQ(plane().get(0, 0), 2);
}

// The frame's colour, and a colour found nowhere in the picture.
INSTANTIATE_TEST_SUITE_P(BorderColours, EmptyProgramViewportFill, testing::Values(5, 7));

}  // namespace
}  // namespace pw
