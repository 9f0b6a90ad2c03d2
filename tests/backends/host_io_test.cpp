// The pieces of the platform that touch the operating system: console detection, writes
// to a closed pipe, buffered output, the printer pipe and the PNG snapshot.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <png.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "backends/printer.h"
#include "backends/std_streams.h"
#include "graphics/pixel_plane.h"
#include "session/png/script_file.h"
#include "session/png/snapshot.h"
#include "support/temp_dir.h"

namespace pw {
namespace {

namespace fs = std::filesystem;

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Lowers this process's file-size limit (RLIMIT_FSIZE) to `bytes` while it lives.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &old_);
    rlimit lowered = old_;
    lowered.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &lowered);
  }
  ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &old_); }

 private:
  rlimit old_{};
};

TEST(StdStreams, FilesAndPipesAreRedirectedEverythingElseIsTheConsole) {
  TempDir dir;
  int pipeFds[2];
  ASSERT_EQ(pipe(pipeFds), 0);
  int sockets[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, sockets), 0);
  const int file = open((dir / "f").c_str(), O_CREAT | O_RDWR, 0644);
  const int null = open("/dev/null", O_RDONLY);
  ASSERT_GE(file, 0);
  ASSERT_GE(null, 0);

  EXPECT_FALSE(streamIsConsole(pipeFds[0]));  // what `|` makes
  EXPECT_FALSE(streamIsConsole(pipeFds[1]));
  EXPECT_FALSE(streamIsConsole(file));       // what `<` and `>` make
  EXPECT_TRUE(streamIsConsole(null));        // a character device
  EXPECT_TRUE(streamIsConsole(sockets[0]));  // what a desktop launcher may give
  for (int fd : {pipeFds[0], pipeFds[1], sockets[0], sockets[1], file, null}) close(fd);
  EXPECT_TRUE(streamIsConsole(file));  // a closed descriptor: nothing is redirected
}

TEST(StdStreams, WriteAllSurvivesShortWritesAndAReaderThatLeft) {
  ignoreWriteSignals();
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  // 1 MiB is far more than a pipe holds, so the writes come back short until read.
  const std::vector<uint8_t> bytes(1 << 20, 0x5A);
  std::size_t received = 0;
  std::thread reader([&] {
    uint8_t buf[8192];
    ssize_t n;
    while ((n = read(fds[0], buf, sizeof buf)) > 0) received += static_cast<std::size_t>(n);
  });
  EXPECT_TRUE(writeAll(fds[1], bytes));
  close(fds[1]);
  reader.join();
  EXPECT_EQ(received, bytes.size());

  ASSERT_EQ(pipe(fds), 0);
  close(fds[0]);
  EXPECT_FALSE(writeAll(fds[1], bytes));  // EPIPE, and the process lives on
  close(fds[1]);
}

// Under a file-size limit, with the write signals ignored as each backend ignores them, a
// write past the limit fails (EFBIG) after the bytes that fit, instead of SIGXFSZ killing
// the process.
TEST(StdStreams, AWritePastTheFileSizeLimitFailsAndTheProcessLivesOn) {
  ignoreWriteSignals();
  TempDir dir;
  const int fd = open((dir / "out").c_str(), O_CREAT | O_WRONLY, 0644);
  ASSERT_GE(fd, 0);
  const std::vector<uint8_t> bytes(10000, 'x');
  bool written = false;
  {
    FileSizeLimit limit(4096);
    written = writeAll(fd, bytes);
  }
  close(fd);
  EXPECT_FALSE(written);
  EXPECT_EQ(fs::file_size(dir / "out"), 4096u);
}

TEST(StdStreams, BufferedOutputWritesInBlocksInOrderAndOnFlush) {
  TempDir dir;
  const fs::path path = dir / "out";
  const int fd = open(path.c_str(), O_CREAT | O_WRONLY, 0644);
  ASSERT_GE(fd, 0);
  {
    BufferedOutput out(fd);
    out.write(std::vector<uint8_t>{'a', 'b'});
    EXPECT_EQ(fs::file_size(path), 0u);  // held
    out.flush();
    EXPECT_EQ(readFile(path), "ab");
    // 100,000 bytes are more than one block: a block goes out without a flush.
    out.write(std::vector<uint8_t>(100000, 'c'));
    EXPECT_GE(fs::file_size(path), 65536u);
    out.write(std::vector<uint8_t>{'d'});
  }  // the rest on destruction
  EXPECT_EQ(readFile(path), "ab" + std::string(100000, 'c') + "d");
  close(fd);

  // A reader that left: the output fails once and drops the rest, without a signal.
  ignoreWriteSignals();
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  close(fds[0]);
  BufferedOutput gone(fds[1]);
  gone.write(std::vector<uint8_t>{'x'});
  EXPECT_FALSE(gone.failed());
  gone.flush();
  EXPECT_TRUE(gone.failed());
  gone.write(std::vector<uint8_t>(100000, 'y'));
  gone.flush();
  close(fds[1]);
}

TEST(PrinterPipe, BytesReachTheSpoolerCommandsInput) {
  ignoreWriteSignals();
  TempDir dir;
  const fs::path out = dir / "printed";
  PrinterPipe printer({"sh", "-c", "cat > '" + out.string() + "'"});
  EXPECT_FALSE(printer.printByte('x'));  // not open yet
  ASSERT_TRUE(printer.open());
  for (char c : std::string("U10\r\n")) EXPECT_TRUE(printer.printByte(static_cast<uint8_t>(c)));
  EXPECT_TRUE(printer.close());  // waits for the command, so the file is complete
  EXPECT_EQ(readFile(out), "U10\r\n");
}

// A spooler that takes the job and then fails (lp with no printer set up ends with 1): the
// end of the job says how, so that the run does not end as a success.
TEST(PrinterPipe, EndingTheJobReportsACommandThatFailed) {
  ignoreWriteSignals();
  struct Case {
    std::string script;
    std::string why;
  };
  for (const Case& c : {Case{"cat >/dev/null; exit 1", "sh ended with status 1"},
                        Case{"cat >/dev/null; kill -9 $$", "sh killed by signal 9"}}) {
    SCOPED_TRACE(c.script);
    PrinterPipe printer({"sh", "-c", c.script});
    ASSERT_TRUE(printer.open());
    EXPECT_TRUE(printer.printByte('x'));
    std::string why;
    EXPECT_FALSE(printer.close(&why));
    EXPECT_EQ(why, c.why);
    EXPECT_FALSE(printer.isOpen());
  }
}

TEST(PrinterPipe, FailsWhenTheCommandCannotStartOrHasEnded) {
  ignoreWriteSignals();
  PrinterPipe missing({"plotwhisk-no-such-spooler"});
  EXPECT_FALSE(missing.open());
  EXPECT_FALSE(missing.printByte('x'));

  PrinterPipe quitter({"true"});  // ends at once without reading
  ASSERT_TRUE(quitter.open());
  bool failed = false;
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!failed && std::chrono::steady_clock::now() < giveUp) {
    failed = !quitter.printByte('x');
    if (!failed) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_TRUE(failed);
}

// Reads a PNG back through libpng: its header, its palette and its index rows.
struct DecodedPng {
  png_uint_32 width = 0, height = 0;
  int bitDepth = 0, colourType = 0;
  std::vector<png_color> palette;
  std::vector<std::vector<uint8_t>> rows;
};

bool decodePng(const fs::path& path, DecodedPng& out) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(f);
    return false;
  }
  png_init_io(png, f);
  png_read_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
  png_get_IHDR(png, info, &out.width, &out.height, &out.bitDepth, &out.colourType, nullptr, nullptr,
               nullptr);
  png_colorp colours = nullptr;
  int count = 0;
  png_get_PLTE(png, info, &colours, &count);
  out.palette.assign(colours, colours + count);
  png_bytepp rows = png_get_rows(png, info);
  for (png_uint_32 y = 0; y < out.height; ++y) out.rows.emplace_back(rows[y], rows[y] + out.width);
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(f);
  return true;
}

TEST(Snapshot, WritesAnIndexedPngWithTheDefaultPalette) {
  TempDir dir;
  auto plane = std::make_unique<PixelPlane>();
  ScreenPalette palette;
  palette.loadDefault();
  plane->set(0, 0, 15);
  plane->set(639, 0, 6);
  plane->set(1, 70, 5);
  plane->set(639, 349, 9);
  const fs::path path = dir / "shot.png";
  std::string why;
  ASSERT_TRUE(writeSnapshotPng(path, *plane, palette, {}, why)) << why;

  DecodedPng png;
  ASSERT_TRUE(decodePng(path, png));
  EXPECT_EQ(png.width, 640u);
  EXPECT_EQ(png.height, 350u);
  EXPECT_EQ(png.bitDepth, 8);
  EXPECT_EQ(png.colourType, PNG_COLOR_TYPE_PALETTE);
  // The RGB column of the palette table: index 6 is brown (#AA5500), not dark yellow.
  constexpr uint32_t kRgb[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                                 0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                                 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
  ASSERT_EQ(png.palette.size(), 16u);
  for (int i = 0; i < 16; ++i) {
    SCOPED_TRACE(i);
    const png_color c = png.palette[i];
    EXPECT_EQ((uint32_t{c.red} << 16) | (uint32_t{c.green} << 8) | c.blue, kRgb[i]);
  }
  EXPECT_EQ(png.rows[0][0], 15);
  EXPECT_EQ(png.rows[0][639], 6);
  EXPECT_EQ(png.rows[70][1], 5);
  EXPECT_EQ(png.rows[349][639], 9);
  EXPECT_EQ(png.rows[100][100], 0);
}

TEST(Snapshot, HoldsItsScriptWhichReadsBackAndLeavesThePixelsAsTheyAre) {
  TempDir dir;
  auto plane = std::make_unique<PixelPlane>();
  ScreenPalette palette;
  palette.loadDefault();
  for (int x = 100; x < 200; ++x) plane->set(x, 150, 14);
  const std::string script = "C14 BM100,150 R99\nR5 \x82\n";  // 0x82: é
  std::string why;
  ASSERT_TRUE(writeSnapshotPng(dir / "with.png", *plane, palette,
                               {reinterpret_cast<const uint8_t*>(script.data()), script.size()},
                               why))
      << why;
  ASSERT_TRUE(writeSnapshotPng(dir / "without.png", *plane, palette, {}, why)) << why;
  DecodedPng with, without;
  ASSERT_TRUE(decodePng(dir / "with.png", with));
  ASSERT_TRUE(decodePng(dir / "without.png", without));
  EXPECT_EQ(with.rows, without.rows);
  EXPECT_EQ(with.rows[150][100], 14);
  EXPECT_EQ(with.rows[150][200], 0);
  const std::optional<Script> read = loadScriptFile((dir / "with.png").string(), why);
  ASSERT_TRUE(read) << why;
  EXPECT_EQ(read->copyLines(), (std::vector<std::string>{"C14 BM100,150 R99", "R5 \x82"}));
}

// A PNG of another writer, with the script's text after the picture's data: found too.
TEST(Snapshot, AScriptAfterThePictureIsFoundToo) {
  TempDir dir;
  const fs::path path = dir / "other.png";
  std::FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) FAIL() << "libpng could not write the picture";
  png_init_io(png, f);
  png_set_IHDR(png, info, 3, 2, 8, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_ADAM7,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  png_byte rows[2][3] = {{1, 2, 3}, {4, 5, 6}};
  png_bytep pointers[2] = {rows[0], rows[1]};
  png_write_image(png, pointers);
  png_text text{};
  text.compression = PNG_ITXT_COMPRESSION_NONE;
  text.key = const_cast<char*>("Plotwhisk script");
  text.text = const_cast<char*>("U1\n\xE2\x95\x94\n");  // ╔: byte 0xC9
  text.itxt_length = 7;
  text.lang = const_cast<char*>("");
  text.lang_key = const_cast<char*>("");
  png_set_text(png, info, &text, 1);
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  std::fclose(f);
  std::string why;
  const std::optional<Script> read = loadScriptFile(path.string(), why);
  ASSERT_TRUE(read) << why;
  EXPECT_EQ(read->copyLines(), (std::vector<std::string>{"U1", "\xC9"}));
}

TEST(Snapshot, ReplacesAnOldFileWholeAndLeavesNoTemporaryBehind) {
  TempDir dir;
  auto plane = std::make_unique<PixelPlane>();
  ScreenPalette palette;
  palette.loadDefault();
  const fs::path path = dir / "shot.png";
  std::ofstream(path) << "an old picture";
  std::string why;
  ASSERT_TRUE(writeSnapshotPng(path, *plane, palette, {}, why)) << why;
  EXPECT_EQ(readFile(path).substr(1, 3), "PNG");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator{}), 1);
}

TEST(Snapshot, AnUnwritablePathSaysWhyAndLeavesNothing) {
  TempDir dir;
  auto plane = std::make_unique<PixelPlane>();
  ScreenPalette palette;
  palette.loadDefault();
  std::string why;
  const fs::path missingDir = dir / "no-such-dir/shot.png";
  EXPECT_FALSE(writeSnapshotPng(missingDir, *plane, palette, {}, why));
  EXPECT_NE(why.find(missingDir.string()), std::string::npos) << why;
  EXPECT_NE(why.find("No such file or directory"), std::string::npos) << why;

  // A directory in the way stays as it is.
  fs::create_directory(dir / "taken.png");
  why.clear();
  EXPECT_FALSE(writeSnapshotPng(dir / "taken.png", *plane, palette, {}, why));
  EXPECT_NE(why.find("taken.png"), std::string::npos) << why;
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator{}), 1);
}

// A scratch directory and a blank plane with the default palette.
class SnapshotFile : public ::testing::Test {
 protected:
  SnapshotFile() { palette.loadDefault(); }
  std::size_t entries() const {
    return static_cast<std::size_t>(
        std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator{}));
  }
  TempDir dir;
  std::unique_ptr<PixelPlane> plane = std::make_unique<PixelPlane>();
  ScreenPalette palette;
};

// The temporary file's name stays within the 255-byte limit of a name even when the
// target's own name is at that limit: a suffix added to the target's name would pass it.
TEST_F(SnapshotFile, ANameNearTheLengthLimitCanBeWritten) {
  const std::string name = std::string(251, 'n') + ".png";  // 255 bytes, the longest name
  const fs::path path = dir.path() / name;
  std::string why;
  ASSERT_TRUE(writeSnapshotPng(path, *plane, palette, {}, why)) << why;
  EXPECT_EQ(readFile(path).substr(1, 3), "PNG");
  EXPECT_EQ(entries(), 1u);
}

// A disk that fills up (here the file-size limit) names the file asked for and the reason,
// not the temporary file or libpng's "Write Error", and leaves nothing behind.
TEST_F(SnapshotFile, AWriteThatFailsHalfWayNamesTheFileAndTheReason) {
  ignoreWriteSignals();
  // A scatter of colours that compresses badly: far more than the 8 KiB allowed below,
  // so libpng's own writes fail before the end, not only the final flush.
  uint32_t seed = 1;
  for (int y = 0; y < kPlaneHeight; ++y)
    for (int x = 0; x < kPlaneWidth; ++x) {
      seed = seed * 1103515245u + 12345u;
      plane->set(x, y, static_cast<uint8_t>(seed >> 28));
    }
  const fs::path path = dir / "shot.png";
  for (rlim_t bytes : {rlim_t{0}, rlim_t{8192}}) {
    SCOPED_TRACE(bytes);
    std::string why;
    bool written = false;
    {
      FileSizeLimit limit(bytes);
      written = writeSnapshotPng(path, *plane, palette, {}, why);
    }
    EXPECT_FALSE(written);
    EXPECT_EQ(why, "cannot write " + path.string() + ": File too large");
    EXPECT_TRUE(fs::is_empty(dir.path()));
  }
}

// A name that is a symbolic link to a picture updates the picture through the link; a
// rename onto the link's own name would put a new file in its place and leave the picture
// it points to as it was.
TEST_F(SnapshotFile, ALinkToAFileWritesThroughTheLink) {
  const fs::path target = dir / "picture.png";
  { std::ofstream(target) << "old"; }
  fs::create_symlink("picture.png", dir / "link.png");
  std::string why;
  ASSERT_TRUE(writeSnapshotPng(dir / "link.png", *plane, palette, {}, why)) << why;
  EXPECT_TRUE(fs::is_symlink(dir / "link.png"));
  EXPECT_EQ(readFile(target).substr(1, 3), "PNG");
  EXPECT_EQ(entries(), 2u);  // the link and the picture, no temporary file left
}

// A link whose file does not exist yet: the file is made where the link points, through
// a chain of two links, one of them relative to its own directory; both links stay.
TEST_F(SnapshotFile, ADanglingLinkMakesTheFileItNamesAndStays) {
  fs::create_directory(dir / "pictures");
  fs::create_symlink("new.png", dir / "pictures" / "inner.png");
  fs::create_symlink(dir / "pictures" / "inner.png", dir / "link.png");
  std::string why;
  ASSERT_TRUE(writeSnapshotPng(dir / "link.png", *plane, palette, {}, why)) << why;
  EXPECT_TRUE(fs::is_symlink(dir / "link.png"));
  EXPECT_TRUE(fs::is_symlink(dir / "pictures" / "inner.png"));
  ASSERT_TRUE(fs::is_regular_file(fs::symlink_status(dir / "pictures" / "new.png")));
  EXPECT_EQ(readFile(dir / "pictures" / "new.png").substr(1, 3), "PNG");
  EXPECT_EQ(entries(), 2u);  // in dir: the link and the directory, nothing left over
}

// Links that lead nowhere writable are refused, and left as they are.
TEST_F(SnapshotFile, ALinkIntoAMissingDirectoryOrALoopIsRefused) {
  fs::create_symlink("no-such-dir/x.png", dir / "missing.png");
  fs::create_symlink("loop-b.png", dir / "loop-a.png");
  fs::create_symlink("loop-a.png", dir / "loop-b.png");
  std::string why;
  EXPECT_FALSE(writeSnapshotPng(dir / "missing.png", *plane, palette, {}, why));
  EXPECT_EQ(why, "cannot write " + (dir / "missing.png").string() + ": No such file or directory");
  EXPECT_FALSE(writeSnapshotPng(dir / "loop-a.png", *plane, palette, {}, why));
  EXPECT_EQ(
      why, "cannot write " + (dir / "loop-a.png").string() + ": Too many levels of symbolic links");
  EXPECT_TRUE(fs::is_symlink(dir / "missing.png"));
  EXPECT_TRUE(fs::is_symlink(dir / "loop-a.png"));
  EXPECT_EQ(entries(), 3u);
}

// A name that is no regular file, or a link to one, is refused and left as it is: a rename
// onto it would put the picture in its place (as root, --snapshot /dev/full would replace
// the device with a regular file). A FIFO shows it without privileges.
TEST_F(SnapshotFile, APathThatIsNoRegularFileIsRefusedAndLeftAsItIs) {
  const fs::path fifo = dir / "fifo.png";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  fs::create_symlink(fifo, dir / "link.png");
  for (const fs::path& path : {fifo, dir / "link.png"}) {
    SCOPED_TRACE(path);
    std::string why;
    EXPECT_FALSE(writeSnapshotPng(path, *plane, palette, {}, why));
    EXPECT_EQ(why, "cannot write " + path.string() + ": not a regular file");
  }
  EXPECT_TRUE(fs::is_fifo(fifo));
  EXPECT_TRUE(fs::is_symlink(dir / "link.png"));
  EXPECT_EQ(entries(), 2u);
}

}  // namespace
}  // namespace pw
