#pragma once
// SessionRecord: the record of a session, every line the prompt returns, one per line
// with an LF end, written out as soon as it has been read, so that a killed program keeps
// every line read so far. Replayed as a script it redraws the same picture.

#include <string>
#include <string_view>

namespace pw {

class SessionRecord {
 public:
  SessionRecord() = default;
  SessionRecord(const SessionRecord&) = delete;
  SessionRecord& operator=(const SessionRecord&) = delete;
  ~SessionRecord();

  // Creates the file, or empties it. False with `why` set when it cannot.
  bool open(const std::string& path, std::string& why);
  bool isOpen() const { return fd_ >= 0; }

  // Writes `line` and LF. The first write that fails is said on standard error, and the
  // record stops there: a record with a line missing would not redraw the picture.
  void writeLine(std::string_view line);
  bool failed() const { return failed_; }

 private:
  std::string path_;
  int fd_ = -1;
  bool failed_ = false;
};

}  // namespace pw
