#include "backends/sdl/alt_enter_gate.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pw::sdl {
namespace {

using Kind = HostKey::Kind;

// A key event written as a word: "+A" press of the left Alt, "-A" its release, "*A" a
// repeat; "R" the right Alt, "E" Enter, "K" keypad Enter, "x" the X key, "t" text alone.
HostKey key(const std::string& word) {
  HostKey k;
  k.kind = word[0] == '+' ? Kind::kPress : word[0] == '-' ? Kind::kRelease : Kind::kRepeat;
  switch (word.back()) {
    case 'A':
      k.scancode = SDL_SCANCODE_LALT;
      break;
    case 'R':
      k.scancode = SDL_SCANCODE_RALT;
      break;
    case 'E':
      k.scancode = SDL_SCANCODE_RETURN;
      break;
    case 'K':
      k.scancode = SDL_SCANCODE_KP_ENTER;
      break;
    case 'x':
      k.scancode = SDL_SCANCODE_X;
      break;
    case 't':
      k.kind = Kind::kTextOnly;
      k.text = "t";
      break;
  }
  return k;
}

std::string word(const HostKey& k) {
  if (k.kind == Kind::kTextOnly) return "t";
  const char sign = k.kind == Kind::kPress ? '+' : k.kind == Kind::kRelease ? '-' : '*';
  const char name = k.scancode == SDL_SCANCODE_LALT       ? 'A'
                    : k.scancode == SDL_SCANCODE_RALT     ? 'R'
                    : k.scancode == SDL_SCANCODE_RETURN   ? 'E'
                    : k.scancode == SDL_SCANCODE_KP_ENTER ? 'K'
                                                          : 'x';
  return std::string{sign, name};
}

struct Case {
  const char* name;
  std::vector<std::string> in;  // the host's events; Alt counts as down between +A/-A
  std::string passed;           // what reaches the program, each event as "word "
  int toggles;
};

// Expected: an Alt press goes on only once the next event shows it is not Alt+Enter; the
// whole of Alt+Enter (both presses, the repeats, both releases) never goes on.
const Case kCases[] = {
    {"Alt alone goes on at its release", {"+A", "-A"}, "+A -A ", 0},
    {"Alt then a key: Alt first", {"+A", "+x", "-x", "-A"}, "+A +x -x -A ", 0},
    {"Alt then text alone", {"+A", "t", "-A"}, "+A t -A ", 0},
    {"Alt+Enter, Enter released first", {"+A", "+E", "-E", "-A"}, "", 1},
    {"Alt+Enter, Alt released first", {"+A", "+E", "-A", "-E"}, "", 1},
    {"Alt+Enter with repeats of both", {"+A", "*A", "+E", "*E", "*E", "*A", "-E", "-A"}, "", 1},
    {"Alt+keypad Enter", {"+A", "+K", "-K", "-A"}, "", 1},
    {"right Alt+Enter", {"+R", "+E", "-E", "-R"}, "", 1},
    {"Alt held, Enter twice", {"+A", "+E", "-E", "+E", "-E", "-A"}, "", 2},
    {"a key after a switch, Alt still down, is Alt+key",
     {"+A", "+E", "-E", "+x", "-x", "-A"},
     "+A +x -x -A ",
     1},
    {"Alt already seen by the program, then Enter",
     {"+A", "+x", "-x", "+E", "-E", "-A"},
     "+A +x -x -A ",
     1},
    {"Enter alone goes on", {"+E", "-E"}, "+E -E ", 0},
    {"Enter after Alt was released goes on", {"+A", "-A", "+E", "-E"}, "+A -A +E -E ", 0},
    {"left Alt held, right Alt pressed", {"+A", "+R", "-R", "-A"}, "+A +R -R -A ", 0},
    {"Enter held, then Alt", {"+E", "+A", "*E", "-A", "-E"}, "+E +A *E -A -E ", 0},
};

TEST(AltEnterGate, HoldsAltBackUntilTheNextEventShowsWhetherEnterFollows) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    AltEnterGate gate;
    std::string passed;
    int toggles = 0;
    int altsDown = 0;
    for (const std::string& w : c.in) {
      const HostKey k = key(w);
      const bool isAltKey = w.back() == 'A' || w.back() == 'R';
      if (isAltKey && k.kind == Kind::kPress) ++altsDown;
      AltEnterGate::Passed out = gate.take(k, altsDown > 0);
      if (isAltKey && k.kind == Kind::kRelease) --altsDown;
      for (const HostKey& p : out.keys) passed += word(p) + " ";
      toggles += out.toggleFullScreen ? 1 : 0;
    }
    EXPECT_EQ(passed, c.passed);
    EXPECT_EQ(toggles, c.toggles);
    EXPECT_FALSE(gate.holding());
  }
}

TEST(AltEnterGate, AnAltPressIsHeldUntilTheNextEvent) {
  AltEnterGate gate;
  EXPECT_TRUE(gate.take(key("+A"), true).keys.empty());
  EXPECT_TRUE(gate.holding());
  EXPECT_TRUE(gate.take(key("*A"), true).keys.empty());  // its repeat changes nothing
  EXPECT_TRUE(gate.holding());
}

}  // namespace
}  // namespace pw::sdl
