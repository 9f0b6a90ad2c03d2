#pragma once
// GifFile: the --gif file, the build-up of the run's drawing as an animated GIF (see
// BuildUpAnimation). Its path is checked before the program starts. The frames are written
// as they come into a ReplacedFile, the temporary file created exclusively beside the
// target, which is renamed onto the target when the run ends; a failure removes it. So the
// path never holds half a GIF, and a file already there is replaced only by a whole one and
// keeps its mode. The file lives the whole run: a signal that stops the program (SIGTERM,
// SIGINT, SIGHUP) reaches it through the backend, which ends the run (the window: as its
// close button, and the GIF is written; headless: cut short, and the file is removed when
// this is destroyed).
//
// A frame is taken at each line input (GifStep::kLine), or after each command of the
// drawing (kCommand: commandFrames() then observes the run too, and the first frame is
// still the screen of the first line input). How many lines (or commands) a frame takes
// follows from how many the drawing has (linesPerFrame). When the count is known as the run starts
// (the scripts of a headless run), the frames are paced from the start. Otherwise (the window,
// where the keyboard goes on after any script; redirected input) the frames are paced as the lines
// read so far call for, a pace that only ever doubles, and when it went up, the GIF is made again
// at the end from those frames with the pace of the whole count: the same GIF as if the
// count had been known, since every frame that pace needs is among them.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

#include "graphics/pixel_plane.h"
#include "platform/run_observer.h"
#include "session/build_up_recorder.h"

namespace pw {

class BuildUpAnimation;
class ScriptSession;
class ReplacedFile;

// What a frame of the GIF follows: a line read at the prompt, or a command run.
enum class GifStep { kLine, kCommand };

class GifFile final : public BuildUpRecorder {
 public:
  GifFile();
  ~GifFile();
  GifFile(const GifFile&) = delete;
  GifFile& operator=(const GifFile&) = delete;

  // Checks that the GIF can be written to `path`: a symbolic link is written through; what
  // the path names must be a regular file or nothing, in a directory where a file can be
  // created. `lines` is the number of lines the run will read, when known (only a frame a
  // line uses it). False with `why` set to the reason when not.
  bool open(const std::string& path, std::optional<std::size_t> lines, std::string& why,
            GifStep step = GifStep::kLine);

  void lineInputStarts(const PixelPlane& plane, const ScreenPalette& palette) override;
  // GifStep::kCommand: the observer to attach to the run (Machine::observe), which gives
  // a frame its chance after each command.
  RunObserver& commandFrames() { return commandFrames_; }
  // Writes the last frame and puts the file in place.
  void runEnds(const PixelPlane& plane, const ScreenPalette& palette) override;

  // The lines that the prompt returned, as `session` (which must outlive this) counts
  // them, set the pace when their number was not known at the start: the same count that
  // a known one gives for scripts read to their end, whether or not the last line is
  // "exit". Without a session, the line inputs after the first are taken for them.
  void countLinesOf(const ScriptSession& session) { session_ = &session; }

  // True when the GIF was asked for and could not be written; standard error has said why.
  bool failed() const { return failed_; }

 private:
  bool startFrames();
  // The lines read (or the commands run) so far, which the pace follows.
  std::size_t linesRead() const;
  void commandRan(const PixelPlane& screen);

  class CommandFrames final : public RunObserver {
   public:
    explicit CommandFrames(GifFile& gif) : gif_(gif) {}
    void commandRun(const CommandRecord&, const PixelPlane& screen) override {
      gif_.commandRan(screen);
    }
    void consolePainted(const ConsoleRecord&, const PixelPlane&) override {}

   private:
    GifFile& gif_;
  };
  CommandFrames commandFrames_{*this};
  // A temporary file for the GIF, or null after saying why not.
  std::unique_ptr<ReplacedFile> createFile();
  bool remake(const ScreenPalette& palette, std::size_t lines, ReplacedFile& out);
  std::string writeFailure(const ReplacedFile& file, const BuildUpAnimation& animation) const;
  void fail(const std::string& reason);

  std::string path_;  // as given, for messages
  std::optional<std::size_t> lines_;
  std::unique_ptr<ReplacedFile> frames_;
  std::unique_ptr<BuildUpAnimation> animation_;
  const ScriptSession* session_ = nullptr;
  GifStep step_ = GifStep::kLine;
  std::size_t commands_ = 0;
  const ScreenPalette* palette_ = nullptr;  // the screen's, from the first line input
  bool failed_ = false;
};

}  // namespace pw
