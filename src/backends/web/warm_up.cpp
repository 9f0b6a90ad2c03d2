// The page's warm-up: a drawing run on a machine of its own (runWithoutKeyboard), which the
// page asks for while it is idle after its first picture, so that the browser has compiled the
// program's busiest code for speed before the user's first run needs it. A browser runs a
// module's code first as it compiled it quickly, and compiles a function again, optimised,
// only once it has run a while; the user's first run would otherwise go at the slower pace
// for much of its length. Nothing of it is shown or kept, and it takes no keys: the page's
// own run sleeps meanwhile, untouched.

#include <emscripten.h>

#include <cstdint>
#include <string>
#include <vector>

#include "backends/web/keyboardless_run.h"
#include "backends/web/web_gif.h"
#include "session/script.h"

namespace pw {

namespace {

// Lines that take the paths a drawing takes: moves of every direction, drawn, blank and
// with the pen left in place, to points and by offsets, turned and scaled, some running out
// of the drawing area; colours; fills of a box and of the whole drawing area. Each line is
// typed and echoed as a script's lines are, so the console's text is painted too.
std::vector<std::string> warmUpLines(int count, uint32_t seed) {
  uint32_t state = seed * 2654435761u + 1;
  const auto pick = [&state](int lo, int hi) {
    state = state * 1664525u + 1013904223u;  // a linear congruential step
    return lo + static_cast<int>((state >> 8) % static_cast<uint32_t>(hi - lo + 1));
  };
  const char* const kMoves[] = {"U", "D", "L", "R", "E", "F", "G", "H"};
  std::vector<std::string> lines;
  for (int i = 0; i < count; ++i) {
    std::string line;
    if (i % 20 == 19) {
      line = "BM320,200P" + std::to_string(1 + i / 20 % 2) + ",5";  // the frame bounds it
    } else if (i % 10 == 9) {
      const int side = pick(10, 60);
      const std::string s = std::to_string(side);
      line = "TA0BM" + std::to_string(pick(40, 560)) + "," + std::to_string(pick(90, 280)) +
             "C14R" + s + "D" + s + "L" + s + "U" + s + "BM+3,3P" + std::to_string(pick(1, 13)) +
             ",14";
    } else {
      line = "BM" + std::to_string(pick(40, 600)) + "," + std::to_string(pick(100, 320)) + "C" +
             std::to_string(pick(1, 15));
      line +=
          i % 3 == 0 ? "TA" + std::to_string(pick(-360, 360)) : "A" + std::to_string(pick(0, 3));
      if (i % 7 == 0) line += "S" + std::to_string(pick(2, 12));
      for (int moves = pick(4, 12); moves > 0; --moves) {
        const int kind = pick(0, 11);
        if (kind < 8) {
          line += kMoves[kind] + std::to_string(pick(1, 90));
        } else if (kind == 8) {
          line += "M" + std::to_string(pick(-20, 660)) + "," + std::to_string(pick(60, 360));
        } else if (kind == 9) {
          line += "BM+" + std::to_string(pick(0, 40)) + ",-" + std::to_string(pick(0, 40));
        } else {
          line += (kind == 10 ? "N" : "B") + std::string(kMoves[pick(0, 7)]) +
                  std::to_string(pick(1, 50));
        }
      }
      if (i % 7 == 0) line += "S4";  // unscaled again
    }
    lines.push_back(std::move(line));
  }
  return lines;
}

}  // namespace

}  // namespace pw

extern "C" {

// Draws `lines` lines of warm-up (from `seed`) on a machine of its own; with `gif`, makes
// their GIF instead, as Save GIF makes it.
EMSCRIPTEN_KEEPALIVE void pw_warm_up(int lines, int seed, int gif) {
  pw::Script script(pw::warmUpLines(lines, static_cast<uint32_t>(seed)));
  if (gif != 0) {
    pw::gifOfScript(std::move(script));
    return;
  }
  pw::runWithoutKeyboard(std::move(script), pw::RunListeners{}, {});
}

}  // extern "C"
