#pragma once
// A long drawing script for batch-run measurements: every line is a valid drawing line
// (moves, turns, scale, colours, and now and then a box that is filled), each ending in
// CR LF, and the last line is "exit". The same script feeds the in-process benchmark and
// the headless run of the built program, so their figures can be set side by side.

#include <string>

namespace pw::bench {

// `lines` drawing lines and the closing "exit" line. The content depends only on `lines`.
std::string batchScript(int lines);

}  // namespace pw::bench
