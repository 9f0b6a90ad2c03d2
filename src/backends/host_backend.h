#pragma once
// HostBackend: what the native program's backends (the window and headless) share, since
// both run in the process whose streams they serve: standard output collected in blocks,
// the printer's spooler command, the snapshot and the GIF's frames (--gif) of the screen,
// whether standard input and output are the console, and the failures of each, said once
// on standard error and kept for the exit status. It hands the session's scripts to the
// typist and makes the session and the GIF the run's listeners. A backend adds its
// display, keys, clock and the reading of standard input.

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "backends/backends.h"
#include "backends/printer.h"
#include "backends/std_streams.h"
#include "session/script_session.h"

namespace pw {

class HostBackend : public Backend {
 public:
  explicit HostBackend(const BackendOptions& options);

  bool snapshotFailed() const override { return snapshotFailed_; }
  void finishRun() override;
  bool streamFailed() const override;

  // Scripts are the program's input: standard input then counts as the console.
  bool stdinIsConsole() const override { return stdinConsole_; }
  bool stdoutIsConsole() const override { return stdoutConsole_; }
  void writeStdout(std::span<const uint8_t> bytes) override { stdout_.write(bytes); }

  bool openPrinter() override { return printer_.open(); }
  bool printByte(uint8_t byte) override { return printer_.printByte(byte); }
  void closePrinter() override;

 protected:
  // Writes out what standard output holds: before a wait, and when the input runs dry.
  void flushStdout() { stdout_.flush(); }
  // Standard input could not be read (`error` is the errno): said once, and kept.
  void stdinFailed(int error);
  // The display mode is being restored after a run that was not cut short: the GIF's last
  // frame, the snapshot of the screen as it stands now with the lines the run returned, and
  // its SVG, if asked for (a failure is said and kept).
  void writeRunEnd();
  // A byte of standard input was read: the session keeps it in its record.
  void stdinByteRead(uint8_t byte);

 private:
  std::optional<std::string> snapshotPath_;
  OutputLock* snapshotLock_;
  std::optional<std::string> svgPath_;
  ScriptSession* session_;
  bool stdinConsole_;
  bool stdoutConsole_;
  PrinterPipe printer_;
  BufferedOutput stdout_;
  bool snapshotFailed_ = false;
  bool stdinFailed_ = false;
  bool printerFailed_ = false;
};

}  // namespace pw
