// What a run tells its observers (Machine::observe): the steps in order, the commands with
// their text, columns, pen and move, the console's stretches of text, and exactly the
// pixels each step changed; and the pixel map built from them.

#include "platform/run_observer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "program/machine.h"
#include "session/pixel_map.h"
#include "support/key_strokes.h"
#include "support/machine_rooms.h"
#include "support/scripted_platform.h"

namespace pw {
namespace {

using ::testing::ElementsAre;

constexpr std::size_t kPixels = static_cast<std::size_t>(kPlaneWidth) * kPlaneHeight;

std::vector<uint8_t> copyOf(const PixelPlane& plane) {
  return {plane.row(0), plane.row(0) + kPixels};
}

// Hears every step. At each record it checks the pixels told against the screen itself:
// they must be exactly the pixels whose value differs from the screen after the step
// before (as this recorder kept it), and the changed rectangle the box around them. Keeps a name
// for each step ("U10", "echo 3") and the screen after it.
class StepRecorder final : public RunObserver {
 public:
  struct Step {
    std::string name;
    std::vector<uint8_t> screen;
    std::optional<CommandRecord> command;  // its text is only valid during the call
    std::string text;
  };

  bool wantsPixels() const override { return true; }
  void pixelsChanged(uint32_t step, const PixelChanges& changes) override {
    EXPECT_EQ(step, steps.size() + 1) << "pixels told for another step";
    told_.assign(kPixels, false);
    auto look = [&](std::size_t at) {
      told_[at] = changes.before.row(0)[at] != changes.after.row(0)[at];
    };
    EXPECT_TRUE(changes.pixels.empty() || changes.spans.empty());
    for (const uint32_t at : changes.pixels) {
      EXPECT_FALSE(told_[at]) << "a pixel told twice";
      told_[at] = true;
    }
    for (const PlaneSpan& span : changes.spans)
      for (int x = span.left; x <= span.right; ++x)
        look(static_cast<std::size_t>(span.y) * kPlaneWidth + x);
    // The bits tell the same pixels, word by word over each span's words, and none beside.
    std::size_t word = 0, wrongBits = 0;
    for (const PlaneSpan& span : changes.spans) {
      for (int w = span.left / 64; w <= span.right / 64; ++w, ++word) {
        ASSERT_LT(word, changes.changedBits.size()) << "too few words of bits";
        for (int x = 64 * w; x < 64 * w + 64; ++x) {
          const std::size_t at = static_cast<std::size_t>(span.y) * kPlaneWidth + x;
          const bool inSpan = x >= span.left && x <= span.right;
          const bool bit = (changes.changedBits[word] >> (x % 64) & 1) != 0;
          if (bit != (inSpan && told_[at])) ++wrongBits;
        }
      }
    }
    EXPECT_EQ(word, changes.changedBits.size()) << "words of bits beyond the spans'";
    EXPECT_EQ(wrongBits, 0u) << "bits that differ from the pixels that changed";
  }
  void commandRun(const CommandRecord& record, const PixelPlane& screen) override {
    Step step{std::string(record.text), {}, record, std::string(record.text)};
    check(record.step, record.changed, screen, step.name);
    step.screen = copyOf(screen);
    steps.push_back(std::move(step));
  }
  void consolePainted(const ConsoleRecord& record, const PixelPlane& screen) override {
    static constexpr const char* kNames[] = {"start-up",    "prompt", "echo",  "help",
                                             "help erased", "report", "break", "exit wait"};
    std::string name = kNames[static_cast<int>(record.what)];
    if (record.what == ConsoleText::kHelpPage) name += " " + std::to_string(record.page);
    name += " " + std::to_string(record.line);
    check(record.step, record.changed, screen, name);
    steps.push_back({name, copyOf(screen), std::nullopt, {}});
  }
  void runEnds() override { ++ends; }

  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const Step& s : steps) out.push_back(s.name);
    return out;
  }
  // The step named `name` (the first one), from 1.
  uint32_t stepOf(const std::string& name) const {
    for (std::size_t i = 0; i < steps.size(); ++i)
      if (steps[i].name == name) return static_cast<uint32_t>(i + 1);
    ADD_FAILURE() << "no step " << name;
    return 0;
  }

  std::vector<Step> steps;
  int ends = 0;

 private:
  void check(uint32_t step, const std::optional<PlaneRect>& changed, const PixelPlane& screen,
             const std::string& name) {
    SCOPED_TRACE(name);
    EXPECT_EQ(step, steps.size() + 1);
    if (told_.empty()) told_.assign(kPixels, false);
    const std::vector<uint8_t> now = copyOf(screen);
    std::optional<PlaneRect> box;
    std::size_t wrong = 0;
    for (std::size_t at = 0; at < kPixels; ++at) {
      const bool differs = now[at] != before_[at];
      if (differs != told_[at]) ++wrong;
      if (!differs) continue;
      const auto x = static_cast<int16_t>(at % kPlaneWidth),
                 y = static_cast<int16_t>(at / kPlaneWidth);
      if (!box) box = PlaneRect{x, y, x, y};
      box->left = std::min(box->left, x);
      box->right = std::max(box->right, x);
      box->top = std::min(box->top, y);
      box->bottom = std::max(box->bottom, y);
    }
    EXPECT_EQ(wrong, 0u) << "pixels changed but not told, or told but not changed";
    EXPECT_EQ(changed, box);
    before_ = now;
    told_.assign(kPixels, false);
  }

  std::vector<uint8_t> before_ = std::vector<uint8_t>(kPixels, 0);
  std::vector<bool> told_;
};

// A session at the keyboard, both streams on the console, so the console paints it all: a
// box and its fill, turned moves, the help pages (each turned by Shift alone, which leaves
// no key), a line whose echo runs onto row 6 over the frame, and an error, then the key
// that ends the exit key wait.
void typeSession(ScriptedPlatform& platform) {
  platform.typeAt(1 * kSeconds, "C2 BM200,150 R200 D100 L200 U100 BM+10,10 P3,2\r");
  platform.typeAt(2 * kSeconds, "C14 TA30 S6 R12 TA60 R12 NU20 BNE5 B\r");
  platform.typeAt(3 * kSeconds, "help\r");
  for (int page = 1; page <= 6; ++page)
    platform.keysAt((3 + page) * kSeconds, pc::pressShiftAlone());
  platform.typeAt(10 * kSeconds, "C9 BM500,300 " + std::string(60, ' ') + "S4S4S4\r");
  platform.typeAt(11 * kSeconds, "U10 R5Q\r");
  platform.typeAt(12 * kSeconds, "x");
}

// The watch's two ways of comparing, each a case: 64 pixels in one instruction where the
// processor has it (this one may not, and then both cases take the other way), and 16.
enum class Comparison { kAsTheProcessorAllows, kNarrowly };
constexpr Comparison kComparisons[] = {Comparison::kAsTheProcessorAllows, Comparison::kNarrowly};

std::unique_ptr<Machine> machineComparing(ScriptedPlatform& platform, Comparison comparison) {
  auto machine = std::make_unique<Machine>(platform);
  if (comparison == Comparison::kNarrowly) rooms(*machine).compareNarrowly();
  return machine;
}

TEST(RunObserver, EveryStepTellsExactlyThePixelsItChanged) {
  for (const Comparison comparison : kComparisons) {
    SCOPED_TRACE(comparison == Comparison::kNarrowly ? "narrowly" : "as the processor allows");
    ScriptedPlatform platform;
    typeSession(platform);
    auto machine = machineComparing(platform, comparison);
    StepRecorder steps;
    machine->observe(steps);
    EXPECT_EQ(machine->run(), 255);
    EXPECT_EQ(steps.ends, 1);
    EXPECT_THAT(
        steps.names(),
        ElementsAre("start-up 0", "prompt 1", "echo 1", "C2", "BM200,150", "R200", "D100", "L200",
                    "U100", "BM+10,10", "P3,2", "prompt 2", "echo 2", "C14", "TA30", "S6", "R12",
                    "TA60", "R12", "NU20", "BNE5", "B", "prompt 3", "echo 3", "help 1 3",
                    "help 2 3", "help 3 3", "help 4 3", "help 5 3", "help 6 3", "help erased 3",
                    "prompt 4", "echo 4", "C9", "BM500,300", "S4", "S4", "S4", "prompt 5", "echo 5",
                    "U10", "R5", "Q", "report 5", "exit wait 5"));
    // The screen after the last step is the one the run ended on.
    EXPECT_EQ(steps.steps.back().screen, platform.lastFrame());
  }
}

TEST(RunObserver, ThePictureIsTheSameWithTheMapAndWithout) {
  ScriptedPlatform plain;
  typeSession(plain);
  const int plainStatus = std::make_unique<Machine>(plain)->run();

  ScriptedPlatform mapped;
  typeSession(mapped);
  auto machine = std::make_unique<Machine>(mapped);
  PixelMap map;
  StepRecorder steps;
  machine->observe(map);
  machine->observe(steps);
  EXPECT_EQ(machine->run(), plainStatus);
  EXPECT_EQ(mapped.lastFrame(), plain.lastFrame());
  EXPECT_EQ(mapped.stdoutBytes(), plain.stdoutBytes());
  EXPECT_EQ(mapped.waitStarts(), plain.waitStarts());
}

// Each step a command record names: its text and columns, and what its move did.
struct CommandCase {
  const char* line;
  const char* records;
};

std::string describe(const CommandRecord& r) {
  std::string out =
      std::string(r.text) + "@" + std::to_string(r.column) + "-" + std::to_string(r.endColumn);
  if (r.move) {
    out += r.move->draws ? " draws" : " moves";
    if (r.move->returns) out += " back";
  }
  if (r.error != 0) out += " error " + std::to_string(r.error);
  return out;
}

TEST(RunObserver, CommandsAreTheScannersWithTheirPrefixes) {
  const CommandCase kCases[] = {
      {"BM300,200", "BM300,200@1-9 moves"},
      // A prefix opens the record of the command after it, which need not be its move.
      {"BC4U10", "BC4@1-3 | U10@4-6 moves"},
      {"BNU10 NR10", "BNU10@1-5 moves back | NR10@7-10 draws back"},
      // Blanks inside a command are part of its text; those after it are not.
      {"U 1 0   R5", "U 1 0@1-5 draws | R5@9-10 draws"},
      // Letters as typed; the semicolon a number swallows is the command's.
      {"u10;r5", "u10;@1-4 draws | r5@5-6 draws"},
      // A prefix left at the end of the line is a step of its own.
      {"U10B", "U10@1-3 draws | B@4-4"},
      // The rejected command is the last step, up to where the line was found wrong.
      {"U10 R5Q", "U10@1-3 draws | R5@5-6 draws | Q@7-7 error 5"},
      {"M10;5 R1", "M10;5@1-5 error 5"},
      {"TA30 S400", "TA30@1-4 | S400@6-9 error 5"},
  };
  for (const CommandCase& c : kCases) {
    SCOPED_TRACE(c.line);
    ScriptedPlatform platform;
    platform.redirectStdin(std::string(c.line) + "\r");
    platform.redirectStdout();
    auto machine = std::make_unique<Machine>(platform);
    struct Commands final : RunObserver {
      std::string seen;
      void commandRun(const CommandRecord& r, const PixelPlane&) override {
        seen += (seen.empty() ? "" : " | ") + describe(r);
      }
      void consolePainted(const ConsoleRecord&, const PixelPlane&) override {}
    } commands;
    machine->observe(commands);
    machine->run();
    EXPECT_EQ(commands.seen, c.records);
  }
}

TEST(RunObserver, TheMapNamesTheStepThatChangedEachPixelLast) {
  ScriptedPlatform platform;
  // The echo of line 1 runs onto row 6 (pixel rows 70 to 83), over the frame's top edge
  // and the top of the drawing area: its 72nd to 77th characters are S4S4S4 in colour 4,
  // the prompt's colour. Its fill of colour 1 up to colour 4 covers the whole viewport but
  // those glyphs' pixels. Line 2 draws the same segment twice in the same colour.
  platform.typeAt(1 * kSeconds, "P1,4" + std::string(67, ' ') + "S4S4S4\r");
  platform.typeAt(2 * kSeconds, "C2 BM100,300 R20 BL20 R20\r");
  platform.typeAt(3 * kSeconds, "exit\r");
  auto machine = std::make_unique<Machine>(platform);
  PixelMap map;
  StepRecorder steps;
  machine->observe(map);
  machine->observe(steps);
  ASSERT_EQ(machine->run(), 0);
  const std::vector<uint8_t>& screen = platform.lastFrame();
  auto colourAt = [&](int x, int y) {
    return screen[static_cast<std::size_t>(y) * kPlaneWidth + x];
  };

  const uint32_t startup = steps.stepOf("start-up 0"), echo = steps.stepOf("echo 1");
  const uint32_t fill = steps.stepOf("P1,4"), firstR20 = steps.stepOf("R20");
  EXPECT_EQ(map.stepAt(1, 200), startup);  // the frame's left edge
  EXPECT_EQ(map.stepAt(320, 210), fill);
  EXPECT_EQ(map.stepAt(0, 200), 0u);  // left of the frame: never changed
  // On row 6, inside the viewport, every pixel of the glyphs is the echo's and every pixel
  // the fill reached around them is the fill's; the holes the glyphs close (inside a 4)
  // the fill never reached, and the echo painted them 0 over 0: nobody's.
  int glyphPixels = 0, filledPixels = 0, holePixels = 0;
  for (int y = 71; y <= 83; ++y) {
    for (int x = 2; x < 6 * 8; ++x) {
      SCOPED_TRACE(testing::Message() << "(" << x << "," << y << ")");
      switch (colourAt(x, y)) {
        case 4:
          ++glyphPixels;
          EXPECT_EQ(map.stepAt(x, y), echo);
          break;
        case 1:
          ++filledPixels;
          EXPECT_EQ(map.stepAt(x, y), fill);
          break;
        default:
          ++holePixels;
          EXPECT_EQ(colourAt(x, y), 0);
          EXPECT_EQ(map.stepAt(x, y), 0u);
      }
    }
  }
  EXPECT_GT(glyphPixels, 20);
  EXPECT_GT(filledPixels, 200);
  EXPECT_GT(holePixels, 0);
  // The frame's top edge under the echo is the echo's: its cells are painted whole.
  EXPECT_EQ(map.stepAt(20, 70), echo);
  // The second R20 painted the same pixels in the same colour: they stay the first's.
  for (int x = 100; x <= 120; ++x) EXPECT_EQ(map.stepAt(x, 300), firstR20) << x;
  EXPECT_EQ(steps.steps[firstR20 + 1].command->changed, std::nullopt);  // the second R20
}

// The map as its definition builds it, step by step from the pixels each changed; and, at
// every `every`-th step and at the end, the pixel map beside it. Reading the map enters the
// spans it holds, so the reads are few: most spans are entered as many gather.
class MapChecker final : public RunObserver {
 public:
  MapChecker(const PixelMap& map, uint32_t every) : map_(map), every_(every) {}

  bool wantsPixels() const override { return true; }
  void pixelsChanged(uint32_t step, const PixelChanges& changes) override {
    for (const uint32_t at : changes.pixels) steps_[at] = step;
    for (const PlaneSpan& span : changes.spans) {
      for (int x = span.left; x <= span.right; ++x) {
        const std::size_t at = static_cast<std::size_t>(span.y) * kPlaneWidth + x;
        if (changes.before.row(0)[at] != changes.after.row(0)[at]) steps_[at] = step;
      }
    }
  }
  void commandRun(const CommandRecord& record, const PixelPlane&) override { at(record.step); }
  void consolePainted(const ConsoleRecord& record, const PixelPlane&) override { at(record.step); }
  void runEnds() override { compare(); }

  int compared = 0;

 private:
  void at(uint32_t step) {
    if (step % every_ == 0) compare();
  }
  void compare() {
    ++compared;
    const std::span<const uint32_t> mapped = map_.steps();
    std::size_t wrong = 0;
    for (std::size_t at = 0; at < kPixels; ++at) wrong += mapped[at] != steps_[at] ? 1 : 0;
    EXPECT_EQ(wrong, 0u) << "pixels whose step differs, at check " << compared;
  }

  const PixelMap& map_;
  const uint32_t every_;
  std::vector<uint32_t> steps_ = std::vector<uint32_t>(kPixels, 0);
};

TEST(RunObserver, TheMapHoldsNoStepBackAcrossALongRun) {
  // Lines whose echo runs onto row 6, over the top of the drawing area (pixel rows 70 to
  // 83), where their moves draw and their fills fill: the echo's text, the segments and the
  // fills take the same pixels from each other in every order, line after line, over more
  // spans than the map holds before it enters them.
  std::string script;
  for (int i = 0; i < 400; ++i) {
    std::string line = "C" + std::to_string(1 + i % 15) + " BM" + std::to_string(2 + i * 7 % 60) +
                       "," + std::to_string(71 + i % 13);
    line.resize(71, ' ');
    line += i % 5 == 4 ? "P" + std::to_string(i % 7) + "," + std::to_string(1 + i % 15)
                       : "R" + std::to_string(20 + i % 40) + "D3L9U2H4";
    script += line + "\r";
  }
  script += "exit\r";
  for (const Comparison comparison : kComparisons) {
    SCOPED_TRACE(comparison == Comparison::kNarrowly ? "narrowly" : "as the processor allows");
    ScriptedPlatform platform;
    platform.redirectStdin(script);  // (standard output on the console: the echo is painted)
    auto machine = machineComparing(platform, comparison);
    PixelMap map;
    MapChecker checker(map, 997);
    machine->observe(map);
    machine->observe(checker);
    EXPECT_EQ(machine->run(), 0);
    EXPECT_GE(checker.compared, 3);
  }
}

TEST(RunObserver, AFillThatRunsOutOfMemoryKeepsWhatItPainted) {
  ScriptedPlatform platform;
  platform.redirectStdin("C2 BM100,100 R100 D50 L100 U50 BM+5,5 P1,2\r");
  platform.redirectStdout();
  auto machine = std::make_unique<Machine>(platform);
  // A queue of one span: the fill of the box's inside overflows after its first rows.
  rooms(*machine).screen().setFreeWorkMemory(283);
  PixelMap map;
  StepRecorder steps;
  machine->observe(map);
  machine->observe(steps);
  EXPECT_EQ(machine->run(), 255);
  const StepRecorder::Step& fill = steps.steps[steps.stepOf("P1,2") - 1];
  ASSERT_TRUE(fill.command);
  EXPECT_EQ(fill.command->error, kOutOfMemory);
  ASSERT_TRUE(fill.command->changed);
  // The seed's row is painted first, from the left side to the right one.
  EXPECT_EQ(fill.command->changed->left, 101);
  EXPECT_EQ(fill.command->changed->right, 199);
  EXPECT_EQ(map.stepAt(105, 105), steps.stepOf("P1,2"));
  EXPECT_EQ(steps.names().back(), "report 1");
}

}  // namespace
}  // namespace pw
