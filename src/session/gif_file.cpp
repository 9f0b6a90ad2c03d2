#include "session/gif_file.h"

#include <fcntl.h>
#include <gif_lib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <span>
#include <vector>

#include "session/gif_build_up.h"
#include "session/output_path.h"
#include "session/script_session.h"

namespace pw {

namespace {

// The temporary files that a signal ending the program removes. A signal handler can
// reach only what is stored outside every object, so these few names are.
constexpr int kEndingSignals[] = {SIGTERM, SIGINT, SIGHUP};
constexpr std::size_t kTemporarySlots = 2;  // the frames, and the file made again from them
char temporaryNames[kTemporarySlots][PATH_MAX];
volatile std::sig_atomic_t temporaryInUse[kTemporarySlots];

void removeTemporariesAndEnd(int signal) {
  for (std::size_t i = 0; i < kTemporarySlots; ++i)
    if (temporaryInUse[i]) unlink(temporaryNames[i]);
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sigaction(signal, &fallback, nullptr);
  raise(signal);
}

// Installs the handler for each ending signal that still ends the program at once; a
// backend that turns one into a quit (the window) ends the run the ordinary way instead.
void removeTemporariesOnSignals() {
  for (const int signal : kEndingSignals) {
    struct sigaction current {};
    if (sigaction(signal, nullptr, &current) != 0 || current.sa_handler != SIG_DFL) continue;
    struct sigaction handler {};
    handler.sa_handler = removeTemporariesAndEnd;
    sigemptyset(&handler.sa_mask);
    sigaction(signal, &handler, nullptr);
  }
}

std::string reasonOf(int error) { return std::strerror(error); }

}  // namespace

// A file created exclusively (mkstemp) in a directory, written in blocks, removed when
// destroyed unless it has been put in place.
class TemporaryFile {
 public:
  // Null with `error` set to the errno when no file can be created in `directory`.
  static std::unique_ptr<TemporaryFile> create(const std::string& directory, int& error) {
    std::string name;
    const int fd = makeExclusive(directory, name, error);
    if (fd < 0) return nullptr;
    return std::unique_ptr<TemporaryFile>(new TemporaryFile(std::move(name), fd));
  }

  // Whether a file can be made in `directory`: the errno that says why not, or 0. Nothing
  // is left behind, and no signal handler is installed yet.
  static int probe(const std::string& directory) {
    std::string name;
    int error = 0;
    const int fd = makeExclusive(directory, name, error);
    if (fd < 0) return error;
    close(fd);
    unlink(name.c_str());
    return 0;
  }

  ~TemporaryFile() {
    if (fd_ >= 0) close(fd_);
    if (!kept_) unlink(name_.c_str());
    if (slot_ < kTemporarySlots) temporaryInUse[slot_] = 0;
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  // False once a write has failed; error() then says why.
  bool write(std::span<const uint8_t> bytes) {
    if (error_ != 0) return false;
    held_.insert(held_.end(), bytes.begin(), bytes.end());
    return held_.size() < kBlock || flush();
  }

  bool flush() {
    std::size_t done = 0;
    while (error_ == 0 && done < held_.size()) {
      const ssize_t n = ::write(fd_, held_.data() + done, held_.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) error_ = n < 0 ? errno : EIO;
      if (n > 0) done += static_cast<std::size_t>(n);
    }
    held_.clear();
    return error_ == 0;
  }

  // Reads the file from its start, as written so far.
  int rewind() {
    if (!flush()) return -1;
    return lseek(fd_, 0, SEEK_SET) == 0 ? fd_ : -1;
  }

  // Writes out the rest with `mode` and renames the file onto `target`.
  bool keepAs(const std::string& target, mode_t mode) {
    if (!flush()) return false;
    if (fchmod(fd_, mode) != 0 || fsync(fd_) != 0 || close(fd_) != 0) {
      error_ = errno;
      fd_ = -1;
      return false;
    }
    fd_ = -1;
    if (rename(name_.c_str(), target.c_str()) != 0) {
      error_ = errno;
      return false;
    }
    kept_ = true;
    return true;
  }

  int error() const { return error_; }
  void setError(int error) {
    if (error_ == 0) error_ = error;
  }

 private:
  static constexpr std::size_t kBlock = 64 * 1024;

  static int makeExclusive(const std::string& directory, std::string& name, int& error) {
    std::string pattern = directory + ".plotwhisk-XXXXXX";
    const int fd = mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0) error = errno;
    name = std::move(pattern);
    return fd;
  }

  TemporaryFile(std::string name, int fd) : name_(std::move(name)), fd_(fd) {
    for (std::size_t i = 0; i < kTemporarySlots; ++i) {
      if (temporaryInUse[i] || name_.size() >= PATH_MAX) continue;
      std::memcpy(temporaryNames[i], name_.c_str(), name_.size() + 1);
      temporaryInUse[i] = 1;
      slot_ = i;
      break;
    }
    removeTemporariesOnSignals();
  }

  std::string name_;
  int fd_;
  std::size_t slot_ = kTemporarySlots;
  bool kept_ = false;
  int error_ = 0;
  std::vector<uint8_t> held_;
};

GifFile::GifFile() = default;
GifFile::~GifFile() = default;

bool GifFile::open(const std::string& path, std::optional<std::size_t> lines, std::string& why) {
  path_ = path;
  lines_ = lines;
  if (!followLinks(path, target_)) {
    why = reasonOf(errno);
    return false;
  }
  // Only a regular file is replaced: the rename would put the GIF in the place of a
  // directory, a device, a pipe or a socket of that name.
  struct stat existing {};
  if (stat(target_.c_str(), &existing) == 0 && !S_ISREG(existing.st_mode)) {
    why = S_ISDIR(existing.st_mode) ? reasonOf(EISDIR) : "not a regular file";
    return false;
  }
  // A file can be made beside it (the directory exists and may be written): the frames'
  // own file is made when the first frame comes.
  if (const int error = TemporaryFile::probe(directoryOf(target_)); error != 0) {
    why = reasonOf(error);
    return false;
  }
  const mode_t mask = umask(0);
  umask(mask);
  newFileMode_ = 0666 & ~mask;
  return true;
}

std::string GifFile::writeFailure(const TemporaryFile& file,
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
  int error = 0;
  frames_ = TemporaryFile::create(directoryOf(target_), error);
  if (!frames_) {
    fail("cannot write " + path_ + ": " + reasonOf(error));
    return false;
  }
  TemporaryFile* file = frames_.get();
  animation_ = std::make_unique<BuildUpAnimation>(
      [file](std::span<const uint8_t> bytes) { return file->write(bytes); },
      lines_ ? FramePace::every(linesPerFrame(*lines_)) : FramePace::growing());
  return true;
}

void GifFile::lineInputStarts(const PixelPlane& plane, const ScreenPalette& palette) {
  if (!startFrames()) return;
  animation_->lineInputStarts(plane, palette);
  if (animation_->failed()) fail(writeFailure(*frames_, *animation_));
}

std::size_t GifFile::linesRead() const {
  if (session_ == nullptr) return animation_->lineInputs() > 0 ? animation_->lineInputs() - 1 : 0;
  const std::optional<ScriptSession::LineSource> last = session_->lastLine();
  return last ? last->sessionLine : 0;
}

void GifFile::runEnds(const PixelPlane& plane, const ScreenPalette& palette) {
  if (!startFrames()) return;
  animation_->runEnds(plane, palette);
  TemporaryFile* finished = frames_.get();
  std::unique_ptr<TemporaryFile> remade;
  const std::size_t lines = linesRead();
  if (!animation_->failed() && !lines_ && linesPerFrame(lines) > 1) {
    int error = 0;
    remade = TemporaryFile::create(directoryOf(target_), error);
    if (!remade) {
      fail("cannot write " + path_ + ": " + reasonOf(error));
      return;
    }
    if (!remake(palette, lines, *remade)) return;
    finished = remade.get();
  }
  if (animation_->failed()) {
    fail(writeFailure(*frames_, *animation_));
    return;
  }
  // A file already there keeps its mode; a new one gets the mode the umask leaves.
  struct stat existing {};
  const mode_t mode = stat(target_.c_str(), &existing) == 0 && S_ISREG(existing.st_mode)
                          ? existing.st_mode & 07777
                          : newFileMode_;
  if (!finished->keepAs(target_, mode)) {
    fail("cannot write " + path_ + ": " + reasonOf(finished->error()));
    return;
  }
  animation_.reset();
  frames_.reset();
}

namespace {

int readFrames(GifFileType* gif, GifByteType* bytes, int length) {
  const int fd = *static_cast<int*>(gif->UserData);
  int done = 0;
  while (done < length) {
    const ssize_t n = read(fd, bytes + done, static_cast<std::size_t>(length - done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<int>(n);
  }
  return done;
}

}  // namespace

// Plays the frames written at the growing pace back into a new animation with the pace of
// `lines` lines. Each frame shows the screen of its line input, and the screen stayed so
// until the next frame's input, as far as any frame of the new pace can tell: the new
// animation sees every line input with that screen, and keeps those its pace takes.
bool GifFile::remake(const ScreenPalette& palette, std::size_t lines, TemporaryFile& out) {
  const std::vector<uint32_t> inputs = animation_->frameInputs();
  const std::size_t lineInputs = animation_->lineInputs();
  int fd = frames_->rewind();
  if (fd < 0) {
    fail("cannot write " + path_ + ": " + reasonOf(frames_->error()));
    return false;
  }
  int code = 0;
  GifFileType* source = DGifOpen(&fd, readFrames, &code);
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
