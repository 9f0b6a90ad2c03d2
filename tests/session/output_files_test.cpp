// The files that keep a user's work: how their names are shown, the checks before start-up,
// the snapshot's replaced file and the record's lock.

#include "session/output_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "session/output_lock.h"
#include "session/printable_name.h"
#include "session/record.h"
#include "session/replaced_file.h"
#include "session/script.h"
#include "support/temp_dir.h"

namespace pw {
namespace {

namespace fs = std::filesystem;

std::string contents(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void put(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// Every entry of `dir` but `except`.
std::vector<std::string> othersIn(const fs::path& dir, const std::string& except) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir))
    if (entry.path().filename() != except) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(PrintableName, ControlCharactersAreEscapedAndTextStays) {
  struct Case {
    std::string name;
    std::string shown;
  };
  const Case kCases[] = {
      {"picture.png", "picture.png"},
      {"a b/c-d_e.pwk", "a b/c-d_e.pwk"},
      {"two\nlines", "two\\nlines"},
      {"\r\t", "\\r\\t"},
      {"\x1b[31mred", "\\x1B[31mred"},  // an escape sequence cannot recolour the terminal
      {"\x7f", "\\x7F"},
      {"back\\slash", "back\\\\slash"},  // so an escape in the output is always one
      {"caf\xC3\xA9", "caf\xC3\xA9"},    // well-formed UTF-8 is shown as it is
      {"\xC2\x9B"
       "2J",
       "\\xC2\\x9B2J"},              // but not a C1 control (CSI) written in it
      {"\xE9t\xE9", "\\xE9t\\xE9"},  // nor bytes that are no UTF-8
      {"\xC0\xAF", "\\xC0\\xAF"},    // nor an overlong form
      {std::string("nul\0", 4), "nul\\x00"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::PrintToString(c.name));
    EXPECT_EQ(printableName(c.name), c.shown);
  }
}

// The checks before start-up: two outputs on one file, or a snapshot over a script, are
// refused with a message that names both, however the second name reaches the file.
TEST(OutputFiles, OneFileUnderTwoNamesIsRefused) {
  const TempDir dir;
  const fs::path script = dir / "s.pwk";
  put(script, "U1\n");
  fs::create_symlink("s.pwk", dir / "link.pwk");
  fs::create_hard_link(script, dir / "hard.pwk");
  const std::string dot = (dir.path() / "." / "s.pwk").string();
  for (const std::string& snapshot :
       {script.string(), dot, (dir / "link.pwk").string(), (dir / "hard.pwk").string()}) {
    SCOPED_TRACE(snapshot);
    OutputFiles outputs;
    outputs.addScript(script.string());
    const std::optional<std::string> refused =
        outputs.claim("--snapshot", snapshot, OutputWrite::kReplacedAtEnd, ScriptOverlap::kRefused);
    ASSERT_TRUE(refused);
    EXPECT_EQ(*refused, "--snapshot " + snapshot + " names the script " + script.string() +
                            ", which it would overwrite");
  }
  EXPECT_EQ(contents(script), "U1\n");
  EXPECT_EQ(othersIn(dir.path(), "s.pwk"), (std::vector<std::string>{"hard.pwk", "link.pwk"}));

  // A record may continue the script it replaces.
  OutputFiles outputs;
  outputs.addScript(script.string());
  EXPECT_FALSE(outputs.claim("--record", script.string(), OutputWrite::kWrittenAsItGoes,
                             ScriptOverlap::kAllowed));
  // And two outputs that do not exist yet are one file when their paths lead to one place.
  const std::string record = (dir / "new.png").string();
  const std::string same = (dir.path() / "." / "new.png").string();
  EXPECT_FALSE(
      outputs.claim("--record", record, OutputWrite::kWrittenAsItGoes, ScriptOverlap::kAllowed));
  EXPECT_EQ(outputs.claim("--snapshot", same, OutputWrite::kReplacedAtEnd, ScriptOverlap::kRefused),
            "--record " + record + " and --snapshot " + same + " name the same file");
  EXPECT_FALSE(fs::exists(dir / "new.png"));  // checking made nothing
  // Another name in the same directory, or the same name in another, is another file.
  fs::create_directory(dir / "sub");
  for (const char* other : {"other.png", "sub/new.png"})
    EXPECT_FALSE(outputs.claim("--gif", (dir.path() / other).string(), OutputWrite::kReplacedAtEnd,
                               ScriptOverlap::kRefused))
        << other;
}

// Overwriting keeps the old file's mode; the temporary file is made only by its maker (a
// fresh regular file of mode 600, never a file or a link found there), and nothing of it
// is left after a commit or a failure.
TEST(ReplacedFile, KeepsTheModeAndLeavesNoTemporaryFile) {
  const TempDir dir;
  const fs::path picture = dir / "pic.png";
  put(picture, "old");
  chmod(picture.c_str(), 0600);
  ReplacedFile out;
  std::string why;
  ASSERT_TRUE(out.open(picture.string(), why)) << why;
  const std::vector<std::string> temporary = othersIn(dir.path(), "pic.png");
  ASSERT_EQ(temporary.size(), 1u);
  EXPECT_EQ(temporary[0].find(std::to_string(getpid())), std::string::npos);  // not guessable
  struct stat st {};
  ASSERT_EQ(lstat((dir.path() / temporary[0]).c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  std::fputs("new", out.file());
  ASSERT_TRUE(out.commit(why)) << why;
  EXPECT_EQ(contents(picture), "new");
  ASSERT_EQ(stat(picture.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_TRUE(othersIn(dir.path(), "pic.png").empty());

  {
    ReplacedFile dropped;
    ASSERT_TRUE(dropped.open(picture.string(), why)) << why;
    std::fputs("torn", dropped.file());
  }  // given up without a commit
  EXPECT_EQ(contents(picture), "new");
  EXPECT_TRUE(othersIn(dir.path(), "pic.png").empty());
}

// A SIGTERM that comes while the file is written waits until the file is whole under its
// name (or gone), then ends the process as it would have: never a temporary file left.
TEST(ReplacedFile, StopSignalDuringTheWriteLeavesNoTemporaryFile) {
  const TempDir dir;
  const fs::path picture = dir / "pic.png";
  for (const bool commit : {true, false}) {
    SCOPED_TRACE(commit);
    fs::remove(picture);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      {
        ReplacedFile out;
        std::string why;
        if (!out.open(picture.string(), why)) _exit(10);
        std::fputs("part", out.file());
        kill(getpid(), SIGTERM);  // held: the write goes on
        std::fputs(" and rest", out.file());
        if (commit && !out.commit(why)) _exit(11);
      }           // without a commit the file is given up here: removed, then the signal comes
      _exit(12);  // not reached: the signal has ended the process
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "exit " << WEXITSTATUS(status);
    EXPECT_EQ(WTERMSIG(status), SIGTERM);
    if (commit) {
      EXPECT_EQ(contents(picture), "part and rest");
    }
    EXPECT_EQ(othersIn(dir.path(), "pic.png").size(), 0u);
    EXPECT_EQ(fs::exists(picture), commit);
  }
}

// A file that lives the whole run (the GIF's) leaves the stop signals to the backend, which
// must still end the run on them; a short write holds them while the file exists. Either
// reads back what it wrote, and holds them while it is put in place.
TEST(ReplacedFile, HoldsTheStopSignalsOnlyAsAskedAndReadsBack) {
  const TempDir dir;
  const fs::path picture = dir / "anim.gif";
  const auto termHeld = [] {
    sigset_t mask;
    sigprocmask(SIG_BLOCK, nullptr, &mask);
    return sigismember(&mask, SIGTERM) == 1;
  };
  ASSERT_FALSE(termHeld());
  for (const auto hold : {ReplacedFile::Hold::kWhileOpen, ReplacedFile::Hold::kWhileCommitting}) {
    SCOPED_TRACE(static_cast<int>(hold));
    fs::remove(picture);
    ReplacedFile out;
    std::string why;
    ASSERT_TRUE(out.open(picture.string(), why, hold)) << why;
    EXPECT_EQ(termHeld(), hold == ReplacedFile::Hold::kWhileOpen);
    const std::string text = "GIF89a frames";
    ASSERT_TRUE(out.write({reinterpret_cast<const uint8_t*>(text.data()), text.size()}));
    ASSERT_TRUE(out.rewind());
    char back[32] = {};
    EXPECT_EQ(std::fread(back, 1, sizeof back, out.file()), text.size());
    EXPECT_EQ(std::string(back), text);
    EXPECT_FALSE(fs::exists(picture));  // nothing under the final name before the commit
    ASSERT_TRUE(out.commit(why)) << why;
    EXPECT_FALSE(termHeld());
    EXPECT_EQ(contents(picture), text);
    EXPECT_TRUE(othersIn(dir.path(), "anim.gif").empty());
  }
}

// One record, two runs: the second cannot take the lock, is told the file is in use, and
// leaves the first's lines as they are. The lock goes with the first record.
TEST(SessionRecord, SecondRunOnTheSameRecordIsRefusedWhileTheFirstHoldsIt) {
  const TempDir dir;
  const std::string path = (dir / "r.rec").string();
  put(path, "old line\n");
  std::string why;
  {
    SessionRecord first;
    ASSERT_TRUE(first.open(path, why)) << why;
    EXPECT_EQ(contents(path), "old line\n");  // kept until the first new line comes
    first.writeLine("U1");
    SessionRecord second;
    EXPECT_FALSE(second.open(path, why));
    EXPECT_NE(why.find("in use"), std::string::npos) << why;
    first.writeLine("R2");
  }
  EXPECT_EQ(contents(path), "U1\nR2\n");
  SessionRecord third;
  EXPECT_TRUE(third.open(path, why)) << why;
}

// A file rewritten through renames stays locked: each new file takes the lock over as it
// takes the name, so a second taker is refused before and after every rewrite. An empty
// file made to hold the lock goes when it was never written; a written one stays.
TEST(OutputLock, HoldsTheNameAcrossEveryReplacement) {
  const TempDir dir;
  const std::string path = (dir / "pic.png").string();
  std::string why;
  {
    OutputLock first;
    ASSERT_TRUE(first.take(path, why)) << why;
    EXPECT_TRUE(fs::exists(path));
    for (const char* text : {"one", "two"}) {
      OutputLock second;
      EXPECT_FALSE(second.take(path, why));
      EXPECT_EQ(why, "in use: another plotwhisk run is writing it");
      ReplacedFile out;
      ASSERT_TRUE(out.open(path, why)) << why;
      std::fputs(text, out.file());
      ASSERT_TRUE(out.commit(why, &first)) << why;
      EXPECT_FALSE(OutputLock().take(path, why)) << text;
    }
    EXPECT_EQ(contents(path), "two");
  }
  EXPECT_EQ(contents(path), "two");
  {
    OutputLock again;  // free once the first is gone
    EXPECT_TRUE(again.take(path, why)) << why;
  }
  const std::string unused = (dir / "unused.png").string();
  {
    OutputLock lock;
    ASSERT_TRUE(lock.take(unused, why)) << why;
  }
  EXPECT_FALSE(fs::exists(unused));
}

// Read as a script, a file's leading byte-order mark is dropped. A first line that starts
// with those bytes (typed as the code-page characters they stand for) is kept in the record
// behind a mark of its own, so that the record reads back as the lines returned; a mark's
// bytes later on are characters of a line and stay as they are.
TEST(SessionRecord, FirstLineThatStartsWithAByteOrderMarkReadsBackWhole) {
  const TempDir dir;
  const std::string path = (dir / "r.rec").string();
  const std::string mark = "\xEF\xBB\xBF";
  {
    SessionRecord record;
    std::string why;
    ASSERT_TRUE(record.open(path, why)) << why;
    record.writeLine(mark + "     ");
    record.writeLine(mark + "U1");
  }
  EXPECT_EQ(contents(path), mark + mark + "     \n" + mark + "U1\n");
  const std::string bytes = contents(path);
  const auto read = parseScript({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()});
  ASSERT_TRUE(std::holds_alternative<Script>(read));
  EXPECT_EQ(std::get<Script>(read).copyLines(),
            (std::vector<std::string>{mark + "     ", mark + "U1"}));
}

}  // namespace
}  // namespace pw
