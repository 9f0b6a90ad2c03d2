#include "draw/macro_scanner.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "draw/draw_commands.h"

namespace pw {
namespace {

using namespace std::string_view_literals;

std::string show(CommandArgument a) {
  return std::to_string(a.value) + (a.given ? "" : "?");  // ? = no number given
}

// A table with the drawing table's letters and number flags whose handlers write what
// they received. M and P read "x,y" through the scanner's own calls; T reads its second
// letter and a number; X is the scanner's.
class Recorder {
 public:
  template <char kLetter>
  void record(MacroScanner&, CommandArgument a) {
    add(std::string(1, kLetter) + "(" + show(a) + ")");
  }
  template <char kLetter>
  void prefix(MacroScanner&, CommandArgument) {
    add(std::string(1, kLetter));
  }
  template <char kLetter>
  void pair(MacroScanner& s, CommandArgument) {
    std::string x = show(s.readValue());
    char separator = static_cast<char>(s.requireChar());
    add(std::string(1, kLetter) + "(" + x + separator + show(s.readValue()) + ")");
  }
  void turn(MacroScanner& s, CommandArgument) {
    char second = static_cast<char>(s.requireChar());
    add(std::string("T") + second + "(" + show(s.readValue()) + ")");
  }
  void reference(MacroScanner& s, CommandArgument) { s.executeReferencedString(); }

  std::string trace;

 private:
  void add(const std::string& call) { trace += (trace.empty() ? "" : " ") + call; }
};

constexpr CommandEntry<Recorder> kRecorderTable[] = {
    {'U', TakesNumber::kYes, &Recorder::record<'U'>},
    {'D', TakesNumber::kYes, &Recorder::record<'D'>},
    {'L', TakesNumber::kYes, &Recorder::record<'L'>},
    {'R', TakesNumber::kYes, &Recorder::record<'R'>},
    {'M', TakesNumber::kNo, &Recorder::pair<'M'>},
    {'E', TakesNumber::kYes, &Recorder::record<'E'>},
    {'F', TakesNumber::kYes, &Recorder::record<'F'>},
    {'G', TakesNumber::kYes, &Recorder::record<'G'>},
    {'H', TakesNumber::kYes, &Recorder::record<'H'>},
    {'A', TakesNumber::kYes, &Recorder::record<'A'>},
    {'T', TakesNumber::kNo, &Recorder::turn},
    {'B', TakesNumber::kNo, &Recorder::prefix<'B'>},
    {'N', TakesNumber::kNo, &Recorder::prefix<'N'>},
    {'X', TakesNumber::kNo, &Recorder::reference},
    {'C', TakesNumber::kYes, &Recorder::record<'C'>},
    {'S', TakesNumber::kYes, &Recorder::record<'S'>},
    {'P', TakesNumber::kNo, &Recorder::pair<'P'>},
};
constexpr CommandIndex<Recorder> kRecorderCommands{kRecorderTable};

std::string traceOf(std::string_view line) {
  Recorder recorder;
  try {
    MacroScanner::runCommandString(line, kRecorderCommands, recorder);
  } catch (const RunTimeError& e) {
    recorder.trace += (recorder.trace.empty() ? "error " : " error ") + std::to_string(e.number());
  }
  return recorder.trace;
}

struct ScanCase {
  std::string_view line;
  const char* calls;
};

TEST(MacroScanner, CommandStrings) {
  constexpr ScanCase kCases[] = {
      {""sv, ""},
      {" \t  "sv, ""},  // blanks only
      {"u10 r5"sv, "U(10) R(5)"},
      {"U10R5"sv, "U(10) R(5)"},
      {"ta30"sv, "TA(30)"},
      {"U 1 0"sv, "U(10)"},  // blanks between digits are skipped
      {"U\t7"sv, "U(7)"},
      {"U"sv, "U(1?)"},
      {"U;"sv, "U(1?)"},  // ';' ends an empty number
      {"UU"sv, "U(1?) U(1?)"},
      {"U10;R5"sv, "U(10) R(5)"},
      {"U5 ;R"sv, "U(5) R(1?)"},  // blanks may stand before the semicolon
      {"B;U5"sv, "B error 5"},    // ';' only after a number or a number-taking letter
      {";U5"sv, "error 5"},
      {"U5;;"sv, "U(5) error 5"},
      {"U12345"sv, "U(12345)"},  // a fifth digit at the very end
      {"U12345  "sv, "U(12345)"},
      {"U12345;"sv, "error 5"},
      {"U12345R1"sv, "error 5"},
      {"U1234;R1"sv, "U(1234) R(1)"},
      {"U40000"sv, "U(-25536)"},  // 40000 - 65536
      {"U99999"sv, "U(-31073)"},  // 99999 mod 65536 = 34463, less 65536
      {"U-5"sv, "U(-5)"},
      {"U-0"sv, "U(0)"},  // a minus sign keeps the given flag
      {"U0"sv, "U(0)"},
      {"U--5"sv, "U(5)"},  // signs nest
      {"U+-5"sv, "U(-5)"},
      {"U-+5"sv, "U(-5)"},
      {"U+++5"sv, "U(5)"},
      {"U-32768"sv, "U(-32768)"},  // 32768 wraps to -32768, whose negation is itself
      {"U-R5"sv, "U(1?) R(5)"},    // a sign with no digits is no number: the default 1
      {"U-"sv, "error 5"},
      {"U+"sv, "error 5"},
      {"U.5"sv, "U(1?) error 5"},  // the point is the next command
      {"U,5"sv, "U(1?) error 5"},  // so is a comma
      {"\xD5"
       "3"sv,
       "U(3)"},                    // 213 = 128 + 'U'
      {"\xC2U"sv, "B U(1?)"},      // 194 = 128 + 'B'
      {"\xF5"sv, "error 5"},       // 245 = 128 + 'u': only a to z fold
      {"{"sv, "error 5"},          // 123 is not a letter and does not fold
      {"U\0"sv, "U(1?) error 5"},  // a zero byte ends nothing; it is no command
      {"U\r"sv, "U(1?) error 5"},  // no control code but tab is skipped
      {"U=ab"sv, "error 5"},
      {"U=\x04xy"sv, "error 5"},
      {"X"sv, "error 5"},
      {"Xab"sv, "error 5"},
      {"X\x03xy"sv, "error 5"},
      {"u20 q"sv, "U(20) error 5"},  // commands before the fault stay done
      {"M10,-5"sv, "M(10,-5)"},
      {"M,5"sv, "M(0?,5)"},
      {"M 1 0 ; , 5"sv, "M(10,5)"},  // the semicolon after x is swallowed, the comma is not
      {"M10"sv, "error 5"},          // requireChar at the end
      {"TAU10"sv, "TA(0?) U(10)"},   // readValue leaves a letter for the next command
      {"T"sv, "error 5"},
  };
  for (const ScanCase& c : kCases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.line)));
    EXPECT_EQ(traceOf(c.line), c.calls);
  }
}

// A value reference is checked for its form first (three raw bytes left, a kind byte
// below 9) and only then refused, because no variable is ever available. Where the scanner
// stands at the error shows which of the two refused it: a refused form consumes nothing,
// a well-formed reference consumes its three bytes.
TEST(MacroScanner, ValueReferenceFormIsCheckedBeforeItIsRefused) {
  struct ReferenceCase {
    std::string_view text;  // starting at the byte after '=' or X
    std::size_t stopsAt;
  };
  constexpr ReferenceCase kCases[] = {
      {"ab"sv, 0},             // fewer than three bytes
      {"\x04x"sv, 0},          // fewer than three bytes, though the kind byte would pass
      {"\x09xy"sv, 0},         // kind 9
      {"\xFFxy"sv, 0},         // kind 255: the byte is unsigned
      {" \x04xy"sv, 0},        // a blank is a kind byte (32), not skipped
      {"\x04xy"sv, 3},         // well formed: a single
      {"\x08\0\0"sv, 3},       // kind 8 with a zero address
      {"\x00\x12\x34z"sv, 3},  // kind 0, with a byte after it
  };
  for (const ReferenceCase& c : kCases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.text)));
    for (char introducer : {'=', 'X'}) {
      std::string text = std::string(1, introducer) + std::string(c.text);
      MacroScanner scanner(text);
      uint8_t first = scanner.requireChar();
      try {
        if (introducer == '=')
          scanner.parseValue(first);
        else
          scanner.executeReferencedString();
        ADD_FAILURE() << "no error";
      } catch (const RunTimeError& e) {
        EXPECT_EQ(e.number(), kIllegalFunctionCall);
      }
      EXPECT_EQ(scanner.position(), 1 + c.stopsAt) << introducer;
    }
  }
}

// unreadChar steps back over the character only; the blanks skipped before it stay read.
TEST(MacroScanner, UnreadKeepsSkippedBlanks) {
  MacroScanner scanner("  a b");
  EXPECT_EQ(scanner.nextChar(), 'A');
  EXPECT_EQ(scanner.position(), 3u);
  scanner.unreadChar();
  EXPECT_EQ(scanner.position(), 2u);
  EXPECT_EQ(scanner.remaining(), 3u);
  EXPECT_EQ(scanner.nextChar(), 'A');
  EXPECT_EQ(scanner.nextChar(), 'B');
  EXPECT_EQ(scanner.nextChar(), std::nullopt);
  EXPECT_THROW(scanner.requireChar(), RunTimeError);
}

// The drawing table in its search order, '#' marking the entries that take a number.
TEST(MacroScanner, DrawingTableOrderAndNumberFlags) {
  std::string shape;
  for (const CommandEntry<DrawCommands>& entry : DrawCommands::commandTable()) {
    shape += entry.letter;
    if (entry.takesNumber == TakesNumber::kYes) shape += '#';
  }
  EXPECT_EQ(shape, "U#D#L#R#ME#F#G#H#A#TBNXC#S#P");
}

// The index finds what the ordered search would: the first entry of a letter, on the
// code's low 7 bits, and nothing for a letter without an entry.
TEST(MacroScanner, CommandIndexKeepsTheFirstEntryOfALetter) {
  static constexpr CommandEntry<Recorder> kTwice[] = {
      {'D', TakesNumber::kYes, &Recorder::record<'D'>},
      {'U', TakesNumber::kYes, &Recorder::record<'U'>},
      {'D', TakesNumber::kNo, &Recorder::prefix<'D'>},
  };
  static constexpr CommandIndex<Recorder> kIndex{kTwice};
  EXPECT_EQ(kIndex.find('D'), &kTwice[0]);
  EXPECT_EQ(kIndex.find('D' | 0x80), &kTwice[0]);
  EXPECT_EQ(kIndex.find('U'), &kTwice[1]);
  EXPECT_EQ(kIndex.find('R'), nullptr);
  EXPECT_EQ(kIndex.find(0), nullptr);
}

}  // namespace
}  // namespace pw
