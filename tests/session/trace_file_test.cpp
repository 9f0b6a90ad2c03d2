// The lines of the --trace file: how a record is written (the file's own path, its
// refusals and failures, are tested end to end in tests/e2e/trace_failures.sh).

#include "session/trace_file.h"

#include <gtest/gtest.h>

#include <string>

namespace pw {
namespace {

TEST(TraceLine, TextIsWrittenAsItsBytes) {
  // A typed line may hold any byte a key types: the quote and the backslash are escaped,
  // Ctrl+A (1) is written as the code point of the byte, and code page 437's 0x82 as the
  // character it stands for, e acute (U+00E9, C3 A9 in UTF-8).
  CommandRecord record;
  record.step = 7;
  record.line = 2;
  record.column = 3;
  record.endColumn = 8;
  record.text = std::string_view("Q\"\\\x01\x82z", 6);
  record.penBefore = {-5, 400, 0, 255};
  record.penAfter = {-5, 400, 0, 255};
  record.color = 15;
  record.scale = 255;
  record.turn = 360;
  record.error = 5;
  EXPECT_EQ(traceLineOf(record),
            R"({"step":7,"kind":"command","line":2,"column":3,"endColumn":8,)"
            "\"text\":\"Q\\\"\\\\\\u0001\xC3\xA9z\","
            R"("penBefore":{"x":-5,"y":400,"xFraction":0,"yFraction":255},)"
            R"("penAfter":{"x":-5,"y":400,"xFraction":0,"yFraction":255},)"
            R"("color":15,"scale":255,"turn":360,"move":null,"error":5,"changed":null})");
}

TEST(TraceLine, ConsoleTextNamesWhatWasPainted) {
  const std::pair<ConsoleRecord, const char*> kCases[] = {
      {{9, 2, ConsoleText::kHelpPage, 3, PlaneRect{8, 86, 503, 265}},
       R"({"step":9,"kind":"console","what":"help page","page":3,"line":2,)"
       R"("changed":{"left":8,"top":86,"right":503,"bottom":265}})"},
      {{20, 3, ConsoleText::kErrorReport, 0, std::nullopt},
       R"({"step":20,"kind":"console","what":"error report","line":3,"changed":null})"},
      {{21, 3, ConsoleText::kExitWait, 0, std::nullopt},
       R"({"step":21,"kind":"console","what":"exit wait","line":3,"changed":null})"},
      {{4, 1, ConsoleText::kBreak, 0, std::nullopt},
       R"({"step":4,"kind":"console","what":"break","line":1,"changed":null})"},
  };
  for (const auto& [record, line] : kCases) EXPECT_EQ(traceLineOf(record), line);
}

}  // namespace
}  // namespace pw
