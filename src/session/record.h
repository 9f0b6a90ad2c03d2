#pragma once
// SessionRecord: the record of a session, every line the prompt returns, one per line
// with an LF end, written out as soon as it has been read, so that a killed program keeps
// every line read so far. Replayed as a script it redraws the same picture (a first line
// that starts with the bytes of a byte-order mark is written behind a mark of its own,
// which the script's reading drops).
//
// The file holds whole lines only: a write that fails or comes back short is cut back to
// the last whole line, since a torn line would draw another picture. A record in a regular
// file is locked for the whole run, so that two runs never write one record at once.

#include <sys/types.h>

#include <string>
#include <string_view>

namespace pw {

class SessionRecord {
 public:
  SessionRecord() = default;
  SessionRecord(const SessionRecord&) = delete;
  SessionRecord& operator=(const SessionRecord&) = delete;
  ~SessionRecord();

  // Opens the file, creating it if need be, and locks it. False with `why` set when it
  // cannot be opened, or when another run holds its lock (then the file is left as it
  // is). What it held is replaced once the first line is written: a run that ends before
  // the prompt returns a line (no display, a window closed at once) leaves it as it was.
  bool open(const std::string& path, std::string& why);
  bool isOpen() const { return fd_ >= 0; }
  // For a run that does not start after all: a file that open made, and that holds no
  // line, is removed, so the run leaves no record behind; any other file stays as it is.
  void removeIfUnused();

  // Writes `line` and LF. The first write that fails is said on standard error, and the
  // record stops there: a record with a line missing would not redraw the picture.
  void writeLine(std::string_view line);
  bool failed() const { return failed_; }

 private:
  void fail(const char* reason);

  std::string path_;
  int fd_ = -1;
  bool regular_ = false;  // a regular file, which is locked, emptied and cut back
  bool created_ = false;  // open made the file
  bool emptied_ = false;  // the old contents are gone
  off_t whole_ = 0;       // the bytes of whole lines written
  bool failed_ = false;
};

}  // namespace pw
