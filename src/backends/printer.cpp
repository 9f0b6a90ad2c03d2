/*
 * Runs a command as a child process that reads a pipe, one job at a time. open() starts it,
 * printByte() writes straight to the pipe without buffering, and close() ends the input and
 * collects the exit status, after which open() can start another job. A failed open() leaves the
 * object closed.
 */
#include "backends/printer.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

extern char** environ;

namespace pw {

PrinterPipe::PrinterPipe(std::vector<std::string> command) : command_(std::move(command)) {}

bool PrinterPipe::open() {
  if (isOpen()) return true;
  if (command_.empty()) return false;
  int fds[2];
  // Close-on-exec keeps the write end out of the command, which would otherwise hold its own input
  // open and never see its end. The copy dup2 puts on standard input does not carry the flag.
  if (pipe2(fds, O_CLOEXEC) != 0) return false;

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[0], STDIN_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  std::vector<char*> argv;
  for (std::string& arg : command_) argv.push_back(arg.data());
  argv.push_back(nullptr);
  // The command gets the signals a headless run holds back for itself (StopSignals).
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);
  pid_t pid = -1;
  const int rc = posix_spawnp(&pid, argv[0], &actions, &attributes, argv.data(), environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  ::close(fds[0]);
  if (rc != 0) {
    ::close(fds[1]);
    return false;
  }
  fd_ = fds[1];
  child_ = pid;
  return true;
}

bool PrinterPipe::printByte(uint8_t byte) {
  if (!isOpen()) return false;
  for (;;) {
    const ssize_t n = write(fd_, &byte, 1);
    if (n == 1) return true;
    if (n < 0 && errno == EINTR) continue;
    return false;
  }
}

bool PrinterPipe::close(std::string* why) {
  // The pipe is closed before the wait: a command that reads to the end of its input would not
  // finish while it is open, and waitpid would block.
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  bool ok = true;
  if (child_ > 0) {
    int status = 0;
    pid_t got;
    while ((got = waitpid(child_, &status, 0)) < 0 && errno == EINTR) {
    }
    std::string how;
    if (got != child_)
      how = std::string("cannot wait for it: ") + std::strerror(errno);
    else if (WIFSIGNALED(status))
      how = "killed by signal " + std::to_string(WTERMSIG(status));
    else if (WEXITSTATUS(status) != 0)
      how = "ended with status " + std::to_string(WEXITSTATUS(status));
    ok = how.empty();
    // For the default command and exit status 1 this gives "lp ended with status 1".
    if (!ok && why != nullptr) *why = command_.front() + " " + how;
  }
  child_ = -1;
  return ok;
}

bool endPrinterJob(PrinterPipe& printer) {
  std::string why;
  if (printer.close(&why)) return true;
  std::fprintf(stderr, "plotwhisk: the printer's job failed: %s\n", why.c_str());
  return false;
}

}  // namespace pw
