#pragma once
// The process's standard streams as the backends see them: whether a stream is the
// console or redirected, and writes that survive a reader that went away or a file that
// cannot grow.

#include <cerrno>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace pw {

// A regular file or a pipe (what `<`, `>` and `|` make) is redirected; a terminal, a null
// device, a socket (what a desktop launcher gives) or a closed descriptor is the console.
bool streamIsConsole(int fd);

// Writes every byte, retrying short writes and interruptions. Returns false when the
// stream refuses bytes (a closed pipe: EPIPE, since SIGPIPE is ignored; a full disk; a file
// at the size limit: EFBIG, since SIGXFSZ is ignored).
bool writeAll(int fd, std::span<const uint8_t> bytes);

// A write to a pipe whose reader has gone, or past the file-size limit, then fails with
// EPIPE or EFBIG instead of killing the process. Called once by each backend as it opens.
void ignoreWriteSignals();

// Bytes for a descriptor, collected and written in blocks: the program writes its output a
// byte at a time, and a system call per byte made long redirected runs slow. Once the
// descriptor refuses bytes, later ones are dropped. flush() writes what is held; so does
// the destructor.
//
// The first refusal is said once on standard error, naming the reason, unless the reader
// went away (EPIPE): closing the other end early (`| head`) is the user's own choice.
class BufferedOutput {
 public:
  // `name` names the stream in the message ("standard output").
  explicit BufferedOutput(int fd, std::string name = "standard output")
      : fd_(fd), name_(std::move(name)) {}
  ~BufferedOutput() { flush(); }
  BufferedOutput(const BufferedOutput&) = delete;
  BufferedOutput& operator=(const BufferedOutput&) = delete;

  void write(std::span<const uint8_t> bytes);
  void flush();
  // True once a write has failed; everything after it has been dropped.
  bool failed() const { return failedErrno_ != 0; }
  // True when a write failed for another reason than a reader that went away: the output
  // is incomplete, and the run must not end as a success.
  bool cutShort() const { return failed() && failedErrno_ != EPIPE; }

 private:
  static constexpr std::size_t kBlock = 64 * 1024;
  int fd_;
  std::string name_;
  std::vector<uint8_t> held_;
  int failedErrno_ = 0;
};

// Says once on standard error that standard input could not be read (`error` is the
// errno); the input then ends there, as at its end.
void reportStdinError(int error);

}  // namespace pw
