#pragma once
// The process's standard streams as the backends see them: whether a stream is the
// console or redirected, and writes that survive a reader that went away.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace pw {

// A regular file or a pipe (what `<`, `>` and `|` make) is redirected; a terminal, a null
// device, a socket (what a desktop launcher gives) or a closed descriptor is the console.
bool streamIsConsole(int fd);

// Writes every byte, retrying short writes and interruptions. Returns false when the
// stream refuses bytes (a closed pipe: EPIPE, since SIGPIPE is ignored; a full disk).
bool writeAll(int fd, std::span<const uint8_t> bytes);

// Output for a stream, kept until flush() or until 4 KiB have gathered, so that text
// written a character at a time leaves in a few large writes. Its owner flushes before
// anything waits for input and before writing elsewhere; the destructor flushes too.
class BufferedOutput {
 public:
  explicit BufferedOutput(int fd) : fd_(fd) {}
  BufferedOutput(const BufferedOutput&) = delete;
  BufferedOutput& operator=(const BufferedOutput&) = delete;
  ~BufferedOutput() { flush(); }

  void write(std::span<const uint8_t> bytes);
  void flush();

 private:
  int fd_;
  std::array<uint8_t, 4096> buffer_;
  std::size_t size_ = 0;
};

// A write to a pipe whose reader has gone then fails with EPIPE instead of killing the
// process. Called once by each backend as it opens.
void ignoreBrokenPipes();

}  // namespace pw
