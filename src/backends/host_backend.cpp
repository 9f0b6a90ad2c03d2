/*
 * Wires a run's session and build-up recorder to the keyboard side, and gathers what goes wrong
 * with the streams and pictures. Input and printer failures stay set across runs, whereas the
 * snapshot result is replaced at each run end that has a screen.
 */
#include "backends/host_backend.h"

#include <unistd.h>

#include "session/png/snapshot.h"
#include "session/svg_picture.h"

namespace pw {

HostBackend::HostBackend(const BackendOptions& options)
    : snapshotPath_(options.snapshotPath),
      snapshotLock_(options.snapshotLock),
      svgPath_(options.svgPath),
      session_(options.session),
      stdinConsole_(streamIsConsole(STDIN_FILENO) || options.watch != nullptr ||
                    (options.session != nullptr && options.session->hasScripts())),
      stdoutConsole_(streamIsConsole(STDOUT_FILENO)),
      stdout_(STDOUT_FILENO) {
  // Set before useSession(): setListeners() replaces the whole struct, so calling it afterwards
  // would drop the session as line listener.
  RunListeners listeners;
  listeners.buildUp = options.buildUp;
  setListeners(listeners);
  if (session_ != nullptr) useSession(*session_);
}

// The spooler's exit status is known only once its job ends, so streamFailed() is complete only
// after this.
void HostBackend::finishRun() {
  stdout_.flush();
  closePrinter();
}

bool HostBackend::streamFailed() const {
  return stdout_.cutShort() || printerFailed_ || stdinFailed_;
}

void HostBackend::closePrinter() {
  if (!endPrinterJob(printer_)) printerFailed_ = true;
}

void HostBackend::stdinFailed(int error) {
  if (stdinFailed_) return;
  stdinFailed_ = true;
  reportStdinError(error);
}

void HostBackend::writeRunEnd() {
  // Without a screen, snapshotFailed_ keeps its earlier value.
  if (shownPlane() == nullptr) return;
  tellRunEnds();
  const PixelPlane& plane = *shownPlane();
  const ScreenPalette& palette = *shownPalette();
  const std::span<const uint8_t> script =
      session_ != nullptr ? session_->returnedLines() : std::span<const uint8_t>();
  // Kept for the last pictures: with --watch, those of the last run that wrote them.
  const bool pngWritten = writeEndSnapshot(snapshotPath_, plane, palette, script, snapshotLock_);
  // Written even when the PNG failed; either failure counts.
  const bool svgWritten = writeEndSvg(svgPath_, plane, palette);
  snapshotFailed_ = !pngWritten || !svgWritten;
}

void HostBackend::stdinByteRead(uint8_t byte) {
  if (session_ != nullptr) session_->stdinByteRead(byte);
}

}  // namespace pw
