#pragma once
// ReplacedFile: an output written whole under a temporary name beside its final one and
// then renamed over it, so that the final name holds either the file it had or the whole
// new one, never a part. The snapshot is written this way; so is any picture a run keeps.
//
// The temporary file is made by mkstemp in the directory of the file that the path's links
// lead to (a rename cannot cross file systems), so nobody can guess its name or plant a
// link there, and it is removed on every way out but a commit. The new file keeps the mode
// (and, where the system allows it, the owner) of the file it replaces; a new one gets the
// mode any new file gets (0666 less the umask).
//
// The signals that stop a program (SIGINT, SIGTERM, SIGHUP) must not leave the temporary
// file behind. A file written in one go (the snapshot) holds them while it exists: one that
// comes during the write takes effect once the file is renamed or removed. A file that lives
// the whole run (the GIF) cannot hold them that long, since they must still end the run: it
// holds them only while it is put in place, and the backend turns them into an end of the
// run on its ordinary path, where the file is finished or removed (the window takes them as
// its close button; headless takes them from StopSignals and ends by them afterwards).

#include <signal.h>
#include <sys/types.h>

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>

namespace pw {

class OutputLock;

class ReplacedFile {
 public:
  // Whether the stop signals wait while the file exists (a short write) or only while it is
  // put in place (a file that lives the whole run, whose backend ends the run on them).
  enum class Hold { kWhileOpen, kWhileCommitting };

  ReplacedFile() = default;
  ReplacedFile(const ReplacedFile&) = delete;
  ReplacedFile& operator=(const ReplacedFile&) = delete;
  ~ReplacedFile();

  // Makes the temporary file for `path`. Only a regular file or nothing may stand where
  // the path leads: a directory, a device, a pipe or a socket is left as it is. False with
  // the reason in `why` ("Is a directory", "not a regular file", the system's reason).
  bool open(const std::string& path, std::string& why, Hold hold = Hold::kWhileOpen);
  // Where to write; null unless open. It may be read back too (see rewind).
  std::FILE* file() const { return file_; }
  // Writes `bytes`; false once a write has failed, error() then says why.
  bool write(std::span<const uint8_t> bytes);
  // The errno of the first failed write or rewind, or 0.
  int error() const { return error_; }
  // Writes out what is buffered and goes back to the start, to read the file as written so
  // far. False (error() set) when that fails.
  bool rewind();

  // Writes the file out to the disk and renames it over its final name. False with the
  // system's reason in `why`; the temporary file is gone either way. With `lock` (which
  // holds the final name), the new file takes the lock over as it takes the name.
  bool commit(std::string& why, OutputLock* lock = nullptr);

 private:
  void discard();
  void holdStopSignals();
  void releaseStopSignals();

  std::FILE* file_ = nullptr;
  std::string temporary_;
  std::string target_;
  bool replaces_ = false;  // a file stands at the target: its mode and owner carry over
  mode_t mode_ = 0;
  uid_t owner_ = 0;
  gid_t group_ = 0;
  int error_ = 0;
  bool holding_ = false;  // the stop signals wait; oldMask_ is the mask to go back to
  sigset_t oldMask_{};
};

}  // namespace pw
