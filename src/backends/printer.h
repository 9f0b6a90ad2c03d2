#pragma once
// PrinterPipe: the printer device of printer echo. Opening starts the print spooler
// command (lp) without a shell, with a pipe to its standard input; every echoed byte is
// written to that pipe, and closing it lets the spooler print the job. The spooler's own
// standard output (its "request id" line) goes to the null device, so it never mixes with
// the program's redirected output.

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

namespace pw {

class PrinterPipe {
 public:
  // `command` is the program and its arguments, looked up on PATH.
  explicit PrinterPipe(std::vector<std::string> command = {"lp"});
  PrinterPipe(const PrinterPipe&) = delete;
  PrinterPipe& operator=(const PrinterPipe&) = delete;
  ~PrinterPipe() { close(); }

  // Starts the command unless it runs already. False when it cannot be started.
  bool open();
  // False when the printer is not open or the byte cannot be written (the command ended).
  bool printByte(uint8_t byte);
  // Ends the job: closes the pipe and waits for the command to finish. False when the
  // command failed (ended with a status other than 0, or by a signal); `why` then says how.
  bool close(std::string* why = nullptr);
  bool isOpen() const { return fd_ >= 0; }

 private:
  std::vector<std::string> command_;
  int fd_ = -1;
  pid_t child_ = -1;
};

// Ends the printer's job; a failed command is said on standard error. False on a failure.
bool endPrinterJob(PrinterPipe& printer);

}  // namespace pw
