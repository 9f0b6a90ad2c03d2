#pragma once
// A long drawing script for batch-run measurements: every line is a valid drawing line
// (moves, turns, scale, colours, and now and then a box that is filled), each ending in
// CR LF, and the last line is "exit". The same script feeds the in-process benchmark and
// the headless run of the built program, so their figures can be set side by side.

#include <string>

namespace pw::bench {

// `lines` drawing lines and the closing "exit" line. The content depends only on `lines`.
std::string batchScript(int lines);

// `lines` ordinary mixed lines (1 to 12 random moves of up to 60 pixels, an occasional C,
// TA or BM) and "exit": the figure that batch work is judged by.
std::string mixedBatchScript(int lines);

// "U1R1D1L1" cut at 255 characters: 127 one-pixel moves of two characters and a final "L"
// that moves one pixel too (128 commands).
std::string shortMovesLine();
inline constexpr int kShortMovesPerLine = 128;
// `lines` copies of that line and "exit".
std::string shortMovesScript(int lines);

}  // namespace pw::bench
