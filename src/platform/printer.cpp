/*
 * Feeds bytes to a spawned command through a pipe on its standard input. A successful open() keeps
 * the write end and the child's pid, which printByte() and close() then use. close() also reaps
 * the child.
 */
#include "platform/printer.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

extern char** environ;

namespace pw {

PrinterPipe::PrinterPipe(std::vector<std::string> command) : command_(std::move(command)) {}

bool PrinterPipe::open() {
  if (isOpen()) return true;
  if (command_.empty()) return false;
  int fds[2];
  // Close-on-exec keeps the write end out of the child, which otherwise would never see end of
  // input; the dup2 copy on its stdin survives.
  if (pipe2(fds, O_CLOEXEC) != 0) return false;

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[0], STDIN_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  std::vector<char*> argv;
  for (std::string& arg : command_) argv.push_back(arg.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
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

void PrinterPipe::close() {
  // Close before waiting: a child that reads until end of input would otherwise never exit, and
  // waitpid would block forever.
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (child_ > 0) {
    int status = 0;
    while (waitpid(child_, &status, 0) < 0 && errno == EINTR) {
    }
  }
  child_ = -1;
}

}  // namespace pw
