#pragma once
// ScriptSession: what a run knows about where its lines come from and where they go. It
// holds the scripts named on the command line until the backend's typist takes them
// (BackendBase::useSession), their names, the record of the session's lines, and the
// source of the last line the prompt returned, which names a rejected line on standard
// error. The backend tells it of every line returned, as the run's line listener.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "session/line_listener.h"
#include "session/script.h"

namespace pw {

class SessionRecord;

class ScriptSession final : public LineListener {
 public:
  // Queues `script`, named `name` in diagnostics, after the scripts added before.
  void addScript(std::string name, Script script);
  // The scripts added since they were last taken, in order, for the typist that types
  // them. The typist counts them from 0 as the names are counted: they must be its only
  // scripts.
  std::vector<Script> takeScripts() { return std::exchange(untyped_, {}); }
  // Every returned line goes to `record` (which must outlive the session), if given.
  void setRecord(SessionRecord* record) { record_ = record; }
  // Every returned line is kept too, as the record writes it (with an LF end), for a
  // picture that holds the script that drew it (--snapshot).
  void keepReturnedLines() { keeping_ = true; }
  // The lines returned so far, when they are kept; otherwise none.
  std::span<const uint8_t> returnedLines() const {
    return {reinterpret_cast<const uint8_t*>(returnedText_.data()), returnedText_.size()};
  }

  // Scripts were named: they are the program's input, not standard input.
  bool hasScripts() const { return !names_.empty(); }

  void lineReturned(std::string_view line, std::optional<ScriptLineOrigin> origin) override;

  // The last line the prompt returned: its number in the session (from 1), and the script
  // and line it was typed from, if a script typed it.
  struct LineSource {
    std::size_t sessionLine = 0;
    std::optional<std::string> script;
    std::size_t scriptLine = 0;
  };
  std::optional<LineSource> lastLine() const { return last_; }
  // Column `typedColumn` (from 1) of the last line the prompt returned, counted as its
  // source counts characters: a script's Tab is one character, though the prompt got it
  // as blanks; a typed line is its own source.
  std::size_t sourceColumn(std::size_t typedColumn) const;

  // A byte of redirected standard input was read. Redirected lines end at CR, so a file
  // with LF ends reads as one unfinished line: this notes whether the line held an LF.
  // The LF of a CR LF pair ends the line before; it is not counted.
  void stdinByteRead(uint8_t byte) {
    if (byte == 13) lineFeedInLine_ = false;
    if (byte == 10 && lastStdinByte_ != 13) lineFeedInLine_ = true;
    lastStdinByte_ = byte;
  }
  bool unfinishedLineHeldLineFeeds() const { return lineFeedInLine_; }

 private:
  std::vector<Script> untyped_;
  std::vector<std::string> names_;
  SessionRecord* record_ = nullptr;
  bool keeping_ = false;
  std::string returnedText_;
  std::size_t returned_ = 0;
  std::optional<LineSource> last_;
  std::optional<std::string> lastScriptLine_;  // the last line returned, as its script held it
  bool lineFeedInLine_ = false;
  uint8_t lastStdinByte_ = 0;
};

}  // namespace pw
