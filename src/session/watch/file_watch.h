#pragma once
// FileWatch: notices when a watched file is saved again, whether it is written in place or
// replaced through a rename (as most editors save), removed, or made anew. It watches the
// file's directory with inotify, so that a new file under the name is seen as well as a
// changed one, and the file itself, so that a symbolic link's target written in place is
// seen too. It tells a change by the events and by the file's identity and age: its
// device, inode, type, size and modification time against those noted when it was last
// read.
//
// A write in place comes as several events (truncate, writes, close): a change is reported
// once the writer has closed the file, or once the events have been quiet for kSettleMs,
// so that a half-written file is seldom read. Where inotify is not at hand (or the
// directory itself goes), the file is looked at every kPollMs instead.
//
// Single thread. A waiter polls fd() for reading, for at most timeoutMs(), then asks
// changed(); none of them blocks.

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <string>

namespace pw {

class FileWatch {
 public:
  static constexpr int kSettleMs = 30;
  static constexpr int kPollMs = 100;

  explicit FileWatch(std::string path);
  FileWatch(const FileWatch&) = delete;
  FileWatch& operator=(const FileWatch&) = delete;
  ~FileWatch();

  const std::string& path() const { return path_; }

  // Notes the file as it stands now as the one being read. Call it just before reading, so
  // that a save during the read counts as a change.
  void markSeen();

  // Readable when the directory has news; -1 when there is no inotify watch (then only
  // timeoutMs() wakes a waiter).
  int fd() const { return inotify_; }
  // How long a waiter may sleep before asking changed() again, in milliseconds; -1: until
  // fd() is readable.
  int timeoutMs() const;
  // Takes the news without waiting. True when the file now differs from the one last
  // noted by markSeen (and it has settled); the next call is false until it changes again.
  bool changed();

 private:
  using Clock = std::chrono::steady_clock;
  // What tells one version of the file from another; `exists` false when stat fails.
  struct Stamp {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    mode_t type = 0;
    off_t size = 0;
    int64_t modifiedNs = 0;
    friend bool operator==(const Stamp&, const Stamp&) = default;
  };
  Stamp stampNow() const;
  // Watches the directory again when its watch was lost; false when it cannot.
  bool watchDirectory();
  // Watches the file that has the name now (none when there is none).
  void watchFile();
  // Reads every queued event; notes whether one concerned the file, and how.
  void readEvents();
  // An event of the file: look now when the writer is done, else once events go quiet.
  void noteFileEvent(uint32_t mask);

  std::string path_;
  std::string directory_;
  std::string name_;  // the file's name in directory_
  int inotify_ = -1;
  int watch_ = -1;      // the directory's watch, or -1 (then the file is polled)
  int fileWatch_ = -1;  // the file's own watch, or -1
  Stamp seen_;
  bool lookNow_ = false;      // an event says the writer is done: look now
  bool lookPending_ = false;  // events came: look at lookAt_ unless more come
  Clock::time_point lookAt_{};
  bool contentEvent_ = false;     // the file's bytes changed since markSeen
  Clock::time_point nextPoll_{};  // without a watch: when to look next
};

}  // namespace pw
