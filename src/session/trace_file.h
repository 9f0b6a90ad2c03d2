#pragma once
// TraceFile: the --trace file, one JSON object a line for every step of the run (every
// drawing command, and every stretch of text the console painted), in the order the steps
// happened. Its path is checked with the run's other outputs before the program starts.
// The lines are written as they come into a ReplacedFile, the temporary file beside the
// target, which finish() renames onto the target; a failure, or a run that does not finish
// (a stop signal headless, memory that ran out), leaves the target as it was and removes the
// temporary file. A failed write is said once on standard error.
//
// A command's line, for example (one line in the file):
//   {"step":4,"kind":"command","line":1,"column":1,"endColumn":9,"text":"BM300,200",
//    "penBefore":{"x":320,"y":210,"xFraction":128,"yFraction":128},
//    "penAfter":{"x":300,"y":200,"xFraction":128,"yFraction":128},"color":5,"scale":0,
//    "turn":null,"move":{"fromX":320,"fromY":210,"toX":300,"toY":200,"draws":false,
//    "returns":false},"error":null,"changed":null}
// and the console's:
//   {"step":2,"kind":"console","what":"prompt","line":1,"changed":{"left":0,"top":56,
//    "right":71,"bottom":69}}
// README.md lists the fields. Text is written as UTF-8: printable ASCII as itself (with "
// and \ escaped), 127 to 255 as the code page 437 characters they stand for, and the
// control characters below 32 as \u00XX.

#include <memory>
#include <string>

#include "platform/run_observer.h"

namespace pw {

class ReplacedFile;

// The trace's line of one step, without its line end.
std::string traceLineOf(const CommandRecord& record);
std::string traceLineOf(const ConsoleRecord& record);

class TraceFile final : public RunObserver {
 public:
  TraceFile();
  ~TraceFile();
  TraceFile(const TraceFile&) = delete;
  TraceFile& operator=(const TraceFile&) = delete;

  // Makes the temporary file for `path`: a symbolic link is written through; what the
  // path names must be a regular file or nothing, in a directory where a file can be
  // created. False with `why` set to the reason when not.
  bool open(const std::string& path, std::string& why);

  void commandRun(const CommandRecord& record, const PixelPlane& screen) override;
  void consolePainted(const ConsoleRecord& record, const PixelPlane& screen) override;

  // The run has ended as it should: the file goes in place. False when the trace was not
  // written (standard error has said why).
  bool finish();
  // True once the trace cannot be written; standard error has said why.
  bool failed() const { return failed_; }

 private:
  // The lines are gathered and written some 64 KiB at a time.
  static constexpr std::size_t kWriteAt = 64 * 1024;
  void writePending();
  void fail(const std::string& reason);

  std::string path_;  // as given, for messages
  std::string pending_;
  std::unique_ptr<ReplacedFile> file_;
  bool failed_ = false;
};

}  // namespace pw
