#pragma once
// A keyboard hook for tests: records every scan code it sees and passes each one on.

#include <cstdint>
#include <vector>

#include "platform/platform.h"

namespace pw {

class RecordingSink : public KeySink {
 public:
  std::vector<uint8_t> codes;
  bool keyboardHook(uint8_t code) override {
    codes.push_back(code);
    return true;
  }
};

}  // namespace pw
