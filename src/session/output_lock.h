#pragma once
// OutputLock: a file that one run writes again and again (the snapshot of --watch) kept to
// that run, as a record is kept to its run: an exclusive lock (flock) on the file under the
// name, held for the whole run, so that a second run that would write it is refused. The
// file is replaced through a rename each time it is written (a ReplacedFile), so the new
// file is locked before it takes the name, and the old one is let go after: the name never
// holds a file that another run could lock. When nothing is there at the start, an empty
// file is made to hold the lock; if it is still the file under the name at the end, and
// still empty, it is removed.
//
//   OutputLock lock;
//   if (!lock.take("picture.png", why)) ... say "plotwhisk: picture.png: " + why, status 2
//   ReplacedFile out; ... out.commit(why, &lock);  // the new picture holds the lock

#include <string>

namespace pw {

class OutputLock {
 public:
  OutputLock() = default;
  OutputLock(const OutputLock&) = delete;
  OutputLock& operator=(const OutputLock&) = delete;
  ~OutputLock();

  // Locks the file that `path` leads to (links followed), made empty when there is none.
  // False with `why` set when another run holds it or it cannot be opened or locked.
  bool take(const std::string& path, std::string& why);

  // The file open at `fd` is about to be renamed over the locked one: it is locked too.
  void lockReplacement(int fd);
  // The rename was done (`renamed`): the lock stays with the new file alone. Otherwise it
  // stays with the old one.
  void replacementDone(bool renamed);

 private:
  std::string target_;
  int fd_ = -1;           // the locked file under the name
  int replacement_ = -1;  // the file about to take the name, locked too
  bool made_ = false;     // take made fd_'s file, empty
};

}  // namespace pw
