#include "batch_script.h"

#include <random>
#include <string_view>

namespace pw::bench {
namespace {

constexpr std::string_view kMoves = "UDLREFGH";

// Builds one line from letters and numbers (appending piece by piece keeps the line in
// one buffer).
class LineBuilder {
 public:
  explicit LineBuilder(std::mt19937& rng) : rng_(rng) {}
  int pick(int lo, int hi) {
    return lo + static_cast<int>(rng_() % static_cast<unsigned>(hi - lo + 1));
  }
  LineBuilder& add(std::string_view text) {
    line_ += text;
    return *this;
  }
  LineBuilder& add(int number) {
    line_ += std::to_string(number);
    return *this;
  }
  std::string take() { return std::move(line_); }

 private:
  std::mt19937& rng_;
  std::string line_;
};

// A blank move to a point inside the viewport, so that the cursor never wanders out of it,
// a colour, a turn, then a few moves.
std::string movesLine(std::mt19937& rng) {
  LineBuilder b(rng);
  b.add("BM").add(b.pick(40, 600)).add(",").add(b.pick(100, 320));
  b.add("C").add(b.pick(1, 15));
  if (b.pick(0, 1) == 0) {
    b.add("TA").add(b.pick(-360, 360));
  } else {
    b.add("A").add(b.pick(0, 3));
  }
  const int moves = b.pick(4, 12);
  for (int i = 0; i < moves; ++i) {
    b.add(kMoves.substr(static_cast<std::size_t>(b.pick(0, 7)), 1)).add(b.pick(1, 60));
  }
  return b.take();
}

// An unturned square outline in colour 14, then a fill of its inside up to that colour.
std::string fillLine(std::mt19937& rng) {
  LineBuilder b(rng);
  const int side = b.pick(10, 60);
  b.add("TA0BM").add(b.pick(40, 560)).add(",").add(b.pick(90, 280));
  b.add("C14R").add(side).add("D").add(side).add("L").add(side).add("U").add(side);
  b.add("BM+3,3P").add(b.pick(1, 13)).add(",14");
  return b.take();
}

// An ordinary mixed line: 1 to 12 random moves of up to 60 pixels, now and then after a
// colour, a turn or a blank move back into the viewport.
std::string mixedLine(std::mt19937& rng) {
  LineBuilder b(rng);
  if (b.pick(0, 9) == 0) b.add("BM").add(b.pick(40, 600)).add(",").add(b.pick(100, 320));
  if (b.pick(0, 9) == 0) b.add("C").add(b.pick(1, 15));
  if (b.pick(0, 19) == 0) b.add("TA").add(b.pick(-360, 360));
  const int moves = b.pick(1, 12);
  for (int i = 0; i < moves; ++i) {
    b.add(kMoves.substr(static_cast<std::size_t>(b.pick(0, 7)), 1)).add(b.pick(1, 60));
  }
  return b.take();
}

std::string withExit(std::string script) {
  script += "exit\r\n";
  return script;
}

}  // namespace

std::string mixedBatchScript(int lines) {
  std::mt19937 rng(20261224);
  std::string script;
  for (int i = 0; i < lines; ++i) script += mixedLine(rng) + "\r\n";
  return withExit(std::move(script));
}

std::string shortMovesLine() {
  std::string line;
  while (line.size() < 255) line += "U1R1D1L1";
  line.resize(255);
  return line;
}

std::string shortMovesScript(int lines) {
  const std::string line = shortMovesLine() + "\r\n";
  std::string script;
  for (int i = 0; i < lines; ++i) script += line;
  return withExit(std::move(script));
}

std::string batchScript(int lines) {
  std::mt19937 rng(20260101);
  std::string script;
  for (int i = 0; i < lines; ++i) {
    if (i % 25 == 24) {
      script += fillLine(rng);
    } else if (i % 100 == 50) {
      script += 'S';
      script += std::to_string(2 + static_cast<int>(rng() % 7));  // scale 2 to 8
    } else {
      script += movesLine(rng);
    }
    script += "\r\n";
  }
  return withExit(std::move(script));
}

}  // namespace pw::bench
