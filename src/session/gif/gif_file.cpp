#include "session/gif/gif_file.h"

#include <gif_lib.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <span>
#include <vector>

#include "session/gif/gif_build_up.h"
#include "session/replaced_file.h"
#include "session/script_session.h"

namespace pw {

namespace {

std::string reasonOf(int error) { return std::strerror(error); }

}  // namespace

GifFile::GifFile() = default;
GifFile::~GifFile() = default;

bool GifFile::open(const std::string& path, std::optional<std::size_t> lines, std::string& why,
                   GifStep step) {
  path_ = path;
  step_ = step;
  // The commands a run will make are not known before it.
  lines_ = step == GifStep::kLine ? lines : std::nullopt;
  // Made and removed at once: what the path names is a regular file or nothing, in a
  // directory that takes a new file. The frames' own file is made when the first one comes.
  ReplacedFile probe;
  return probe.open(path, why);
}

std::unique_ptr<ReplacedFile> GifFile::createFile() {
  auto file = std::make_unique<ReplacedFile>();
  std::string why;
  if (file->open(path_, why, ReplacedFile::Hold::kWhileCommitting)) return file;
  fail("cannot write " + path_ + ": " + why);
  return nullptr;
}

std::string GifFile::writeFailure(const ReplacedFile& file,
                                  const BuildUpAnimation& animation) const {
  return file.error() != 0 ? "cannot write " + path_ + ": " + reasonOf(file.error())
                           : "cannot encode " + path_ + ": " + animation.error();
}

void GifFile::fail(const std::string& reason) {
  if (failed_) return;
  failed_ = true;
  std::fprintf(stderr, "plotwhisk: GIF not written: %s\n", reason.c_str());
  animation_.reset();
  frames_.reset();
}

bool GifFile::startFrames() {
  if (failed_) return false;
  if (frames_) return true;
  frames_ = createFile();
  if (!frames_) return false;
  ReplacedFile* file = frames_.get();
  animation_ = std::make_unique<BuildUpAnimation>(
      [file](std::span<const uint8_t> bytes) { return file->write(bytes); },
      lines_ ? FramePace::every(linesPerFrame(*lines_)) : FramePace::growing());
  return true;
}

void GifFile::lineInputStarts(const PixelPlane& plane, const ScreenPalette& palette) {
  // A frame a command: only the first line input's screen, the start-up screen with the
  // prompt, is a frame of its own.
  if (step_ == GifStep::kCommand && palette_ != nullptr) return;
  palette_ = &palette;
  if (!startFrames()) return;
  animation_->lineInputStarts(plane, palette);
  if (animation_->failed()) fail(writeFailure(*frames_, *animation_));
}

void GifFile::commandRan(const PixelPlane& screen) {
  if (step_ != GifStep::kCommand || palette_ == nullptr || !startFrames()) return;
  ++commands_;
  animation_->lineInputStarts(screen, *palette_);
  if (animation_->failed()) fail(writeFailure(*frames_, *animation_));
}

std::size_t GifFile::linesRead() const {
  if (step_ == GifStep::kCommand) return commands_;
  if (session_ == nullptr) return animation_->lineInputs() > 0 ? animation_->lineInputs() - 1 : 0;
  const std::optional<ScriptSession::LineSource> last = session_->lastLine();
  return last ? last->sessionLine : 0;
}

void GifFile::runEnds(const PixelPlane& plane, const ScreenPalette& palette) {
  if (!startFrames()) return;
  animation_->runEnds(plane, palette);
  ReplacedFile* finished = frames_.get();
  std::unique_ptr<ReplacedFile> remade;
  const std::size_t lines = linesRead();
  if (!animation_->failed() && !lines_ && linesPerFrame(lines) > 1) {
    remade = createFile();
    if (!remade) return;
    if (!remake(palette, lines, *remade)) return;
    finished = remade.get();
  }
  if (animation_->failed()) {
    fail(writeFailure(*frames_, *animation_));
    return;
  }
  // A file already there keeps its mode; a new one gets the mode the umask leaves.
  std::string why;
  if (!finished->commit(why)) {
    fail("cannot write " + path_ + ": " + why);
    return;
  }
  animation_.reset();
  frames_.reset();
}

namespace {

int readFrames(GifFileType* gif, GifByteType* bytes, int length) {
  return static_cast<int>(std::fread(bytes, 1, static_cast<std::size_t>(length),
                                     static_cast<std::FILE*>(gif->UserData)));
}

}  // namespace

// Plays the frames written at the growing pace back into a new animation with the pace of
// `lines` lines. Each frame shows the screen of its line input, and the screen stayed so
// until the next frame's input, as far as any frame of the new pace can tell: the new
// animation sees every line input with that screen, and keeps those its pace takes.
bool GifFile::remake(const ScreenPalette& palette, std::size_t lines, ReplacedFile& out) {
  const std::vector<uint32_t> inputs = animation_->frameInputs();
  const std::size_t lineInputs = animation_->lineInputs();
  if (!frames_->rewind()) {
    fail("cannot write " + path_ + ": " + reasonOf(frames_->error()));
    return false;
  }
  int code = 0;
  GifFileType* source = DGifOpen(frames_->file(), readFrames, &code);
  if (source == nullptr) {
    fail("cannot read back the frames of " + path_ + ": " + giflibReason(code));
    return false;
  }
  BuildUpAnimation paced([&out](std::span<const uint8_t> bytes) { return out.write(bytes); },
                         FramePace::every(linesPerFrame(lines)));
  PixelPlane screen;
  std::size_t frame = 0;
  auto catchUp = [&](std::size_t input) {
    while (paced.lineInputs() < input) paced.lineInputStarts(screen, palette);
  };
  bool read = true;
  // The transparent colour of the frame that comes next, from its control block.
  int transparent = NO_TRANSPARENT_COLOR;
  std::array<GifPixelType, kPlaneWidth> row{};
  for (GifRecordType record = UNDEFINED_RECORD_TYPE; read && record != TERMINATE_RECORD_TYPE;) {
    read = DGifGetRecordType(source, &record) == GIF_OK;
    if (!read) break;
    if (record == EXTENSION_RECORD_TYPE) {
      int kind = 0;
      GifByteType* block = nullptr;
      read = DGifGetExtension(source, &kind, &block) == GIF_OK;
      GraphicsControlBlock control{};
      if (read && kind == GRAPHICS_EXT_FUNC_CODE && block != nullptr &&
          DGifExtensionToGCB(block[0], block + 1, &control) == GIF_OK)
        transparent = control.TransparentColor;
      while (read && block != nullptr) read = DGifGetExtensionNext(source, &block) == GIF_OK;
    } else if (record == IMAGE_DESC_RECORD_TYPE) {
      read = DGifGetImageDesc(source) == GIF_OK && frame < inputs.size();
      if (!read) break;
      const uint32_t input = inputs[frame++];
      catchUp(input == BuildUpAnimation::kRunEnd ? lineInputs : input);
      const GifImageDesc& area = source->Image;
      for (int y = area.Top; read && y < area.Top + area.Height; ++y) {
        read = DGifGetLine(source, row.data(), area.Width) == GIF_OK;
        uint8_t* pixels = screen.row(y) + area.Left;
        for (int x = 0; read && x < area.Width; ++x)
          if (row[x] != transparent) pixels[x] = row[x];
      }
      transparent = NO_TRANSPARENT_COLOR;
      if (input != BuildUpAnimation::kRunEnd) paced.lineInputStarts(screen, palette);
    }
  }
  const int readError = source->Error;
  DGifCloseFile(source, nullptr);
  if (!read || frame != inputs.size()) {
    fail("cannot read back the frames of " + path_ + ": " + giflibReason(readError));
    return false;
  }
  catchUp(lineInputs);
  paced.runEnds(screen, palette);
  if (paced.failed()) {
    fail(writeFailure(out, paced));
    return false;
  }
  return true;
}

}  // namespace pw
