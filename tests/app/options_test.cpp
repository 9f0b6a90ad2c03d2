/*
 * Checks parseOptions with tables that pair argument lists with expected results. Each row is
 * parsed by itself, and the loop after its table looks at the error first and at the parsed fields
 * afterwards. Rows that expect an error end at that first check, so their other columns are not
 * compared. A separate test checks the form of the usage text. The lists hold the arguments alone,
 * without a program name in front.
 */
#include "options.h"

#include <gtest/gtest.h>

namespace pw {
namespace {

// Filled by position, so a row can leave out only trailing fields. One that sets gif must also
// write scripts and record, as "--gif=a.gif" does with {} and std::nullopt.
struct OptionsCase {
  std::vector<std::string> args;
  bool headless;
  std::optional<std::string> snapshot;
  bool help;
  bool version;
  bool bad;  // a usage error (main prints the usage line and exits with status 2)
  std::vector<std::string> scripts = {};
  // An empty optional says that the option was not given, which differs from an empty name. In the
  // rows for --watch, {} stands for the same empty value.
  std::optional<std::string> record = std::nullopt;
  std::optional<std::string> gif = std::nullopt;
  bool watch = false;
};

// Covers values given as the next argument and after '=', the order of script names, and "--",
// after which arguments are names: "--", "--headless", "-x" yields two scripts and headless stays
// false.
TEST(Options, ParsesThePlatformOptionsAndRejectsEverythingElse) {
  // In the row with "s.pwk" twice, the first is the value of --record and the second is a script,
  // so a value must not also land in the script list.
  const OptionsCase kCases[] = {
      {{}, false, std::nullopt, false, false, false},
      {{"--headless"}, true, std::nullopt, false, false, false},
      {{"--headless", "--snapshot", "out.png"}, true, "out.png", false, false, false},
      {{"--snapshot=out.png", "--headless"}, true, "out.png", false, false, false},
      {{"--snapshot", "--headless"}, false, std::nullopt, false, false, true},  // name forgotten
      {{"--help"}, false, std::nullopt, true, false, false},
      {{"-h"}, false, std::nullopt, true, false, false},
      {{"--version"}, false, std::nullopt, false, true, false},
      {{"--snapshot"}, false, std::nullopt, false, false, true},
      {{"--snapshot="}, false, std::nullopt, false, false, true},
      {{"--snapshot", ""}, false, std::nullopt, false, false, true},
      {{"--window"}, false, std::nullopt, false, false, true},
      {{"a.pwk"}, false, std::nullopt, false, false, false, {"a.pwk"}},
      {{"a.pwk", "-", "b.pwk", "--headless"},
       true,
       std::nullopt,
       false,
       false,
       false,
       {"a.pwk", "-", "b.pwk"}},
      {{"--", "--headless", "-x"}, false, std::nullopt, false, false, false, {"--headless", "-x"}},
      {{"--record", "s.pwk", "s.pwk"},
       false,
       std::nullopt,
       false,
       false,
       false,
       {"s.pwk"},
       "s.pwk"},
      {{"--record=r.pwk"}, false, std::nullopt, false, false, false, {}, "r.pwk"},
      {{"--record"}, false, std::nullopt, false, false, true},
      {{"--record", "--headless"}, false, std::nullopt, false, false, true},
      {{"--record="}, false, std::nullopt, false, false, true},
      {{"--gif", "a.gif", "--headless", "a.pwk"},
       true,
       std::nullopt,
       false,
       false,
       false,
       {"a.pwk"},
       std::nullopt,
       "a.gif"},
      {{"--gif=a.gif"}, false, std::nullopt, false, false, false, {}, std::nullopt, "a.gif"},
      {{"--gif"}, false, std::nullopt, false, false, true},
      {{"--gif", "--snapshot", "a.png"}, false, std::nullopt, false, false, true},
      {{"--gif="}, false, std::nullopt, false, false, true},
      {{"-x"}, false, std::nullopt, false, false, true},
      {{""}, false, std::nullopt, false, false, true},
      // Standard input is read once: a second "-" would be silently empty.
      {{"-", "a.pwk", "-"}, false, std::nullopt, false, false, true},
      // "-" names no output (standard output carries the program's text); ./- does.
      {{"--snapshot", "-"}, false, std::nullopt, false, false, true},
      {{"--record=-"}, false, std::nullopt, false, false, true},
      {{"--snapshot", "./-"}, false, "./-", false, false, false},
      // --watch takes one file that can be read again, and no record or GIF.
      {{"--watch", "a.pwk"}, false, std::nullopt, false, false, false, {"a.pwk"}, {}, {}, true},
      {{"--headless", "--watch", "--snapshot", "o.png", "a.pwk"},
       true,
       "o.png",
       false,
       false,
       false,
       {"a.pwk"},
       {},
       {},
       true},
      {{"--watch=a.pwk"}, false, std::nullopt, false, false, false, {"a.pwk"}, {}, {}, true},
      {{"--watch=a.pwk", "b.pwk"}, false, std::nullopt, false, false, true},
      {{"--watch"}, false, std::nullopt, false, false, true},
      {{"--watch="}, false, std::nullopt, false, false, true},
      {{"--watch", "a.pwk", "b.pwk"}, false, std::nullopt, false, false, true},
      {{"--watch", "-"}, false, std::nullopt, false, false, true},
      {{"--watch", "--record", "r.pwk", "a.pwk"}, false, std::nullopt, false, false, true},
      {{"--watch", "--gif", "a.gif", "a.pwk"}, false, std::nullopt, false, false, true},
      // Each output is one file: given twice, the first would be dropped unwritten.
      {{"--snapshot", "a.png", "--snapshot", "b.png"}, false, std::nullopt, false, false, true},
      {{"--gif=a.gif", "--gif", "b.gif"}, false, std::nullopt, false, false, true},
      {{"--record", "r.pwk", "--record=r.pwk"}, false, std::nullopt, false, false, true},
  };
  for (const OptionsCase& c : kCases) {
    std::string line;
    // The brackets make empty arguments visible: "--snapshot" followed by "" reads
    // "[--snapshot][]".
    for (const std::string& a : c.args) line += "[" + a + "]";
    // Adds the row's arguments to a failure message, as the checks in the loop share the same
    // source lines for every row.
    SCOPED_TRACE(line);
    const Options o = parseOptions(c.args);
    // An expectation, not an assertion, so the rows after a failing one still run. The parser's
    // own message is printed with the failure.
    EXPECT_EQ(!o.error.empty(), c.bad) << o.error;
    // Goes by what the row expects, not by what was parsed: a good row that was refused still has
    // its fields compared.
    if (c.bad) continue;
    EXPECT_EQ(o.headless, c.headless);
    // Two empty optionals are equal, and an empty one differs from any value, so a path that
    // appears without its option fails as well.
    EXPECT_EQ(o.snapshotPath, c.snapshot);
    EXPECT_EQ(o.help, c.help);
    EXPECT_EQ(o.version, c.version);
    EXPECT_EQ(o.scripts, c.scripts);
    EXPECT_EQ(o.recordPath, c.record);
    EXPECT_EQ(o.gifPath, c.gif);
    EXPECT_EQ(o.watch, c.watch);
  }
}

// --trace FILE, and --gif-step, which takes line or command and needs a GIF to pace.
TEST(Options, TraceAndGifStep) {
  // Unlike the table above, this one holds the message itself, so rewording an error in the parser
  // means changing its row here.
  struct Case {
    std::vector<std::string> args;
    std::optional<std::string> trace;
    // True for "command", false for "line" and also when --gif-step is not given.
    bool perCommand;
    const char* error;  // "" for none
  };
  // --gif-step is accepted before or after --gif, so whether the GIF is missing can be judged only
  // after the whole list has been read.
  const Case kCases[] = {
      {{"--trace", "t.jsonl", "a.pwk"}, "t.jsonl", false, ""},
      {{"--trace=t.jsonl"}, "t.jsonl", false, ""},
      {{"--trace"}, std::nullopt, false, "--trace needs a file name"},
      {{"--trace", "-"},
       std::nullopt,
       false,
       "--trace needs a file name, not '-' (standard output carries the program's text; write "
       "./- for a file named -)"},
      {{"--gif", "a.gif", "--gif-step", "command"}, std::nullopt, true, ""},
      {{"--gif-step=command", "--gif=a.gif"}, std::nullopt, true, ""},
      {{"--gif", "a.gif", "--gif-step", "line"}, std::nullopt, false, ""},
      {{"--gif", "a.gif", "--gif-step", "pixel"},
       std::nullopt,
       false,
       "--gif-step takes line or command, not 'pixel'"},
      {{"--gif", "a.gif", "--gif-step"}, std::nullopt, false, "--gif-step needs line or command"},
      {{"--gif-step", "command"}, std::nullopt, false, "--gif-step needs --gif FILE.gif"},
      {{"--watch", "--trace", "t.jsonl", "a.pwk"},
       "t.jsonl",
       false,
       "--watch and --trace cannot be used together (each save starts afresh)"},
  };
  for (const Case& c : kCases) {
    // Names just the first two arguments, with size checks so that a shorter list is not indexed
    // past its end. Four rows begin with "--gif a.gif" and share one trace, so the compared values
    // have to tell them apart.
    SCOPED_TRACE(c.args.empty() ? "" : c.args[0] + " " + (c.args.size() > 1 ? c.args[1] : ""));
    const Options o = parseOptions(c.args);
    EXPECT_EQ(o.error, c.error);
    // The fields count only after a successful parse. The "t.jsonl" in the last row, which expects
    // an error, is therefore not compared.
    if (o.error.empty()) {
      EXPECT_EQ(o.tracePath, c.trace);
      EXPECT_EQ(o.gifFramePerCommand, c.perCommand);
    }
  }
}

TEST(Options, UsageIsOneLine) {
  EXPECT_EQ(std::string(kUsage).find('\n'), std::string::npos);
  // With position 0, rfind can match only at the very start, so this tests for a prefix: the
  // result is 0 if it is there and npos otherwise.
  EXPECT_EQ(std::string(kUsage).rfind("usage: plotwhisk ", 0), 0u);
}

}  // namespace
}  // namespace pw

namespace pw {
namespace {

// The error flag comes right after the arguments, so a refused row needs only two values and the
// paths default to empty.
struct PictureAndLinkCase {
  std::vector<std::string> args;
  bool bad;
  std::optional<std::string> svg = std::nullopt;
  std::optional<std::string> link = std::nullopt;
  std::optional<std::string> linkBase = std::nullopt;
};

// "-" is refused for --svg, which writes, but accepted for --link, which reads. A base address
// with '#' or a blank in it is refused; pageLinkOf adds "#z=" to a base, so one with its own '#'
// would end up with two.
TEST(Options, TakesTheSvgAndTheLinkOptions) {
  const PictureAndLinkCase kCases[] = {
      {{"--svg", "a.svg", "a.pwk"}, false, "a.svg"},
      {{"--svg=a.svg", "--watch", "a.pwk"}, false, "a.svg"},
      {{"--svg"}, true},
      {{"--svg", "-"}, true},  // "-" names no file: standard output carries the text
      {{"--link", "a.pwk"}, false, std::nullopt, "a.pwk"},
      {{"--link", "-"}, false, std::nullopt, "-"},  // a script read from standard input
      {{"--link=a.png", "--link-base", "https://example.org/p/"},
       false,
       std::nullopt,
       "a.png",
       "https://example.org/p/"},
      {{"--link"}, true},
      {{"--link", "a.pwk", "b.pwk"}, true},  // one script, and nothing runs
      {{"--link", "a.pwk", "--headless"}, true},
      {{"--link", "a.pwk", "--svg", "a.svg"}, true},
      {{"--link-base", "https://example.org/"}, true},  // no --link
      {{"--link", "a.pwk", "--link-base", "https://example.org/#x"}, true},
      {{"--link", "a.pwk", "--link-base=https://example.org/a b"}, true},
  };
  for (const PictureAndLinkCase& c : kCases) {
    std::string joined;
    // Joined by blanks without brackets, so in the last row the blank inside the address looks
    // like a gap between two arguments.
    for (const std::string& a : c.args) joined += a + " ";
    SCOPED_TRACE(joined);
    const Options o = parseOptions(c.args);
    EXPECT_EQ(!o.error.empty(), c.bad) << o.error;
    if (c.bad) continue;
    // All three are compared in each accepted row, so --svg must leave the link fields empty and
    // --link must leave the SVG path empty.
    EXPECT_EQ(o.svgPath, c.svg);
    EXPECT_EQ(o.linkScript, c.link);
    EXPECT_EQ(o.linkBase, c.linkBase);
  }
}

}  // namespace
}  // namespace pw
