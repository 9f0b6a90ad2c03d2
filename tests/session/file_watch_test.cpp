/*
 * Drives a FileWatch against real files in a temporary directory and checks which changes it
 * reports. Each test sets up a watch, alters the file or its directory, then waits for a bounded
 * time to learn whether a change was noticed. A positive wait ends at the first report, while a
 * negative one runs its full time, so the quiet checks set most of the running time.
 */
#include "session/watch/file_watch.h"

#include <gtest/gtest.h>
#include <poll.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "support/temp_dir.h"

namespace pw {
namespace {

void write(const std::filesystem::path& path, const std::string& text) {
  // The stream is a temporary, so it is closed at the end of this statement and the text has been
  // handed to the file before the caller goes on.
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// A watch of `file`, just written with `text`, and seen as it stands.
std::unique_ptr<FileWatch> watchOf(const std::filesystem::path& file, const std::string& text) {
  write(file, text);
  auto watch = std::make_unique<FileWatch>(file.string());
  watch->markSeen();
  return watch;
}

// Waits as a backend does, for up to `ms`: true when changed() said so.
bool changesWithin(FileWatch& watch, int ms) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < end) {
    if (watch.changed()) return true;
    pollfd fd{watch.fd(), POLLIN, 0};
    const int timeout = watch.timeoutMs();
    // A negative timeout would let poll block past the deadline, so it becomes 20 ms, as does
    // anything longer; a 5 ms request stays 5.
    poll(&fd, 1, timeout < 0 || timeout > 20 ? 20 : timeout);
  }
  // One last look catches a change that arrived during the final poll, after which the loop
  // condition is already false.
  return watch.changed();
}

TEST(FileWatch, SeesEveryWayOfSavingAndNothingElse) {
  TempDir dir;
  const std::filesystem::path file = dir / "drawing.pwk";
  std::unique_ptr<FileWatch> seen = watchOf(file, "u10\n");
  FileWatch& watch = *seen;
  EXPECT_FALSE(changesWithin(watch, 100)) << "nothing happened";

  write(dir / "other.pwk", "r10\n");  // another file of the directory
  EXPECT_FALSE(changesWithin(watch, 100));

  write(file, "u20\n");  // in place, same size: the write itself tells
  EXPECT_TRUE(changesWithin(watch, 500));
  EXPECT_FALSE(changesWithin(watch, 100)) << "one save is one change";

  write(dir / "drawing.tmp", "r20 u5\n");  // replaced through a rename
  std::filesystem::rename(dir / "drawing.tmp", file);
  EXPECT_TRUE(changesWithin(watch, 500));

  std::filesystem::remove(file);  // gone, then back
  EXPECT_TRUE(changesWithin(watch, 500));
  watch.markSeen();
  EXPECT_FALSE(changesWithin(watch, 100)) << "still gone";
  write(file, "e5\n");
  EXPECT_TRUE(changesWithin(watch, 500));
}

TEST(FileWatch, AChangeBeforeMarkSeenIsNotSeenAgain) {
  TempDir dir;
  const std::filesystem::path file = dir / "drawing.pwk";
  write(file, "u10\n");
  FileWatch watch(file.string());
  // This write comes after the watch exists, so markSeen() has to cover a change that changed()
  // never reported.
  write(file, "u10 r10\n");
  watch.markSeen();  // the program reads the new text now
  EXPECT_FALSE(changesWithin(watch, 100));
}

TEST(FileWatch, ADirectoryMadeAnewIsWatchedAgain) {
  TempDir dir;
  std::filesystem::create_directory(dir / "sub");
  const std::filesystem::path file = dir / "sub" / "drawing.pwk";
  std::unique_ptr<FileWatch> seen = watchOf(file, "u10\n");
  FileWatch& watch = *seen;
  std::filesystem::remove_all(dir / "sub");
  EXPECT_TRUE(changesWithin(watch, 500));
  std::filesystem::create_directory(dir / "sub");
  write(file, "r10\n");
  EXPECT_TRUE(changesWithin(watch, 1000));
  EXPECT_FALSE(changesWithin(watch, 200));  // past the next look of the polling
  EXPECT_EQ(watch.timeoutMs(), -1) << "watched by inotify again, no longer polled";
  write(file, "d10\n");
  EXPECT_TRUE(changesWithin(watch, 500));
}

TEST(FileWatch, SeesTheTargetOfALinkWrittenInPlace) {
  TempDir dir;
  std::filesystem::create_directory(dir / "elsewhere");
  const std::filesystem::path target = dir / "elsewhere" / "drawing.pwk";
  write(target, "u10\n");
  std::filesystem::create_symlink(target, dir / "link.pwk");
  // Opening the link for writing follows it, so this rewrites the target and leaves the link in
  // place.
  std::unique_ptr<FileWatch> seen = watchOf(dir / "link.pwk", "u10\n");
  FileWatch& watch = *seen;
  write(target, "u20\n");
  EXPECT_TRUE(changesWithin(watch, 500));
  watch.markSeen();
  EXPECT_FALSE(changesWithin(watch, 100));
}

}  // namespace
}  // namespace pw
