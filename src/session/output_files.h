#pragma once
// OutputFiles: the files a run keeps the user's work in (the record, the snapshot, any
// other picture it writes), checked before anything starts. So a run never finds out at
// its end that its picture has nowhere to go, and never writes one of the user's files
// over another, over a script it reads, or into a stream it writes.
//
// Two names are one file when the system says so: the same device and inode for a file
// that exists, the same absolute path with every link followed for one that does not
// exist yet. A name that only looks different (./same.png, a symbolic or a hard link) is
// the same file.
//
//   OutputFiles outputs;
//   outputs.addScript("drawing.pwk");
//   if (auto refused = outputs.addStandardStreams(StdinUse::kNotDuringRun)) ...
//   if (auto refused = outputs.claim("--snapshot", "picture.png", OutputWrite::kReplacedAtEnd,
//                                    ScriptOverlap::kRefused))
//     ... say "plotwhisk: " + *refused, status 2

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace pw {

// How an output is written, which decides what may stand at its name.
enum class OutputWrite {
  // Written whole to a temporary file beside it and renamed over it at the end (a
  // ReplacedFile): only a regular file or nothing may stand there, and its directory must
  // take a new file.
  kReplacedAtEnd,
  // Opened before the run and written as it goes (the record): anything but a directory.
  kWrittenAsItGoes,
};

// Whether an output may name a script that the run reads whole before it starts. A record
// may, and so continues the drawing; anything else would destroy the script.
enum class ScriptOverlap { kRefused, kAllowed };

// Whether standard input is read while the run goes (a redirected input with no scripts
// named) or not (scripts named; "-" among them is read whole before the run).
enum class StdinUse { kNotDuringRun, kDuringRun };

class OutputFiles {
 public:
  // A script the run has read, by its argument ("-": standard input).
  void addScript(const std::string& argument);
  // Standard input, when it is a file read during the run, must not be written; standard
  // output and standard error, when they go to a file or a pipe, must not be shared.
  // Returns the message for standard error (after "plotwhisk: ") when standard output
  // goes into a script, or into the file standard input is read from during the run: the
  // run would write into what it reads. Call it after addScript.
  std::optional<std::string> addStandardStreams(StdinUse stdinUse);

  // Checks the output `path` given to `option`. Returns the message for standard error
  // (after "plotwhisk: ") when it is refused; otherwise remembers it, so that no later
  // output can share its file.
  std::optional<std::string> claim(const std::string& option, const std::string& path,
                                   OutputWrite write, ScriptOverlap overlap);

  // What a name stands for on this system.
  struct Identity {
    dev_t device = 0;
    ino_t inode = 0;
    std::string resolved;  // for a file not there yet: its absolute path, links followed
    friend bool operator==(const Identity&, const Identity&) = default;
  };

 private:
  // A file the run reads or writes, and how messages name it.
  enum class Use { kScript, kStream, kOutput };
  struct Known {
    Identity identity;
    Use use;
    std::string what;  // "the script a.pwk", "the file standard output goes to", "--record r.pwk"
    bool readDuringRun = false;  // standard input's file, read during the run
  };
  // Returns the refusal when the stream is standard output and goes to a script or to
  // standard input's file.
  std::optional<std::string> addStream(int fd, const char* name, const char* what);

  std::vector<Known> known_;
};

}  // namespace pw
