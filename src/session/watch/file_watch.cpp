#include "session/watch/file_watch.h"

#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

namespace pw {

namespace {

constexpr uint32_t kDirectoryEvents = IN_CLOSE_WRITE | IN_MOVED_TO | IN_MOVED_FROM | IN_CREATE |
                                      IN_DELETE | IN_MODIFY | IN_ATTRIB | IN_DELETE_SELF |
                                      IN_MOVE_SELF | IN_ONLYDIR;
// The writer is done with the file, or a whole new file took the name.
constexpr uint32_t kDoneEvents = IN_CLOSE_WRITE | IN_MOVED_TO;
// The file's bytes changed, whatever its stamp says (its time may not have moved).
constexpr uint32_t kContentEvents = IN_CLOSE_WRITE | IN_MOVED_TO | IN_MODIFY;
// The file's own events: the same, for whatever inode has the name (a link's target).
constexpr uint32_t kFileEvents = IN_CLOSE_WRITE | IN_MODIFY | IN_ATTRIB | IN_DELETE_SELF;
// A watch is gone.
constexpr uint32_t kLostEvents = IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED;

int millisUntil(std::chrono::steady_clock::time_point when) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
      when - std::chrono::steady_clock::now());
  // Rounded up, so that a waiter does not wake just before the moment.
  return static_cast<int>(std::max<int64_t>(0, left.count() + 1));
}

}  // namespace

FileWatch::FileWatch(std::string path) : path_(std::move(path)) {
  const std::filesystem::path p(path_);
  const std::filesystem::path parent = p.parent_path();
  directory_ = parent.empty() ? std::string(".") : parent.string();
  name_ = p.filename().string();
  inotify_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (inotify_ >= 0) watchDirectory();
  seen_ = stampNow();
}

FileWatch::~FileWatch() {
  if (inotify_ >= 0) close(inotify_);
}

void FileWatch::markSeen() {
  // What the events said so far is older than this look.
  if (inotify_ >= 0) readEvents();
  seen_ = stampNow();
  watchFile();
  contentEvent_ = false;
  lookNow_ = false;
  lookPending_ = false;
}

FileWatch::Stamp FileWatch::stampNow() const {
  Stamp stamp;
  struct stat st {};
  if (stat(path_.c_str(), &st) != 0) return stamp;
  stamp.exists = true;
  stamp.device = st.st_dev;
  stamp.inode = st.st_ino;
  stamp.type = st.st_mode & S_IFMT;
  stamp.size = st.st_size;
  stamp.modifiedNs = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  return stamp;
}

bool FileWatch::watchDirectory() {
  if (inotify_ < 0) return false;
  watch_ = inotify_add_watch(inotify_, directory_.c_str(), kDirectoryEvents);
  return watch_ >= 0;
}

void FileWatch::watchFile() {
  if (inotify_ < 0) return;
  // The same inode gives the same watch back; another one replaces it. A device or a pipe
  // is not watched itself: every write to it would be news, and it is no script however
  // it changes (its name's events still tell when a file takes its place).
  const int watch = seen_.exists && seen_.type == S_IFREG
                        ? inotify_add_watch(inotify_, path_.c_str(), kFileEvents)
                        : -1;
  if (fileWatch_ >= 0 && fileWatch_ != watch) inotify_rm_watch(inotify_, fileWatch_);
  fileWatch_ = watch;
}

void FileWatch::readEvents() {
  alignas(struct inotify_event) char buffer[16 * 1024];
  for (;;) {
    const ssize_t n = read(inotify_, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // EAGAIN: nothing more now
    for (ssize_t at = 0; at < n;) {
      const auto* event = reinterpret_cast<const struct inotify_event*>(buffer + at);
      at += static_cast<ssize_t>(sizeof(struct inotify_event) + event->len);
      if (event->mask & IN_Q_OVERFLOW) {
        lookNow_ = true;  // events were lost: the stamp decides
        continue;
      }
      if (event->wd == fileWatch_ && event->wd != watch_) {
        if (event->mask & IN_IGNORED) fileWatch_ = -1;  // the inode went; the stamp tells
        noteFileEvent(event->mask);
        continue;
      }
      if (event->wd != watch_) continue;
      if (event->mask & kLostEvents) {
        if (!(event->mask & IN_IGNORED)) inotify_rm_watch(inotify_, watch_);
        watch_ = -1;  // polled from now on, until the directory can be watched again
        lookNow_ = true;
        continue;
      }
      if (event->len == 0 || name_ != event->name) continue;
      noteFileEvent(event->mask);
    }
  }
}

void FileWatch::noteFileEvent(uint32_t mask) {
  if (mask & kContentEvents) contentEvent_ = true;
  if (mask & (kDoneEvents | IN_IGNORED)) {
    lookNow_ = true;
  } else {
    lookAt_ = Clock::now() + std::chrono::milliseconds(kSettleMs);
    lookPending_ = true;
  }
}

int FileWatch::timeoutMs() const {
  if (lookNow_) return 0;
  int timeout = -1;
  if (watch_ < 0) timeout = millisUntil(nextPoll_);
  if (lookPending_) {
    const int settle = millisUntil(lookAt_);
    timeout = timeout < 0 ? settle : std::min(timeout, settle);
  }
  return timeout;
}

bool FileWatch::changed() {
  if (inotify_ >= 0) readEvents();
  bool look = lookNow_;
  lookNow_ = false;
  const Clock::time_point now = Clock::now();
  if (lookPending_ && now >= lookAt_) {
    lookPending_ = false;
    look = true;
  }
  if (watch_ < 0 && now >= nextPoll_) {
    nextPoll_ = now + std::chrono::milliseconds(kPollMs);
    // A directory made anew is watched again; what happened meanwhile shows in the stamp.
    watchDirectory();
    look = true;
  }
  if (!look) return false;
  const Stamp stamp = stampNow();
  const bool differs = contentEvent_ || stamp != seen_;
  seen_ = stamp;
  contentEvent_ = false;
  return differs;
}

}  // namespace pw
