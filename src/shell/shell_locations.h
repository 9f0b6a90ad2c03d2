#pragma once
// The CodeLocations of the shell's call sites: the return point of each call, as an error
// report names it. Stable per call site; the segment is the same for the whole module.

#include "runtime/run_time.h"

namespace pw {

inline constexpr uint16_t kShellSegment = 0x1F6A;

inline constexpr CodeLocation kAfterSetScreenMode{kShellSegment, 0x0014};
inline constexpr CodeLocation kAfterClearScreen{kShellSegment, 0x001B};
inline constexpr CodeLocation kAfterBanner{kShellSegment, 0x0075};
inline constexpr CodeLocation kAfterDrawBox{kShellSegment, 0x0099};
inline constexpr CodeLocation kAfterSetViewport{kShellSegment, 0x00C0};
inline constexpr CodeLocation kAfterStartupPause{kShellSegment, 0x00CD};
inline constexpr CodeLocation kAfterPromptBlanks{kShellSegment, 0x00EB};
inline constexpr CodeLocation kAfterReadLine{kShellSegment, 0x0116};
inline constexpr CodeLocation kAfterShowHelp{kShellSegment, 0x014A};
inline constexpr CodeLocation kAfterExecuteDrawString{kShellSegment, 0x0190};
inline constexpr CodeLocation kAfterHelpPage{kShellSegment, 0x0231};

}  // namespace pw
