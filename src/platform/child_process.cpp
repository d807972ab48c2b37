#include "platform/child_process.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

extern char** environ;

namespace {

// The signal dispositions before the child started; one child at a time.
struct sigaction gOldInt {};
struct sigaction gOldQuit {};
bool gIgnoring = false;

void IgnoreKeyboardSignals() {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGINT, &ignore, &gOldInt);
  sigaction(SIGQUIT, &ignore, &gOldQuit);
  gIgnoring = true;
}

}  // namespace

int StartForegroundChild(const std::string& path, const std::vector<std::string>& args) {
  IgnoreKeyboardSignals();
  // The child gets SIG_DFL back, unless our original disposition was SIG_IGN.
  sigset_t defaults;
  sigemptyset(&defaults);
  if (gOldInt.sa_handler != SIG_IGN) sigaddset(&defaults, SIGINT);
  if (gOldQuit.sa_handler != SIG_IGN) sigaddset(&defaults, SIGQUIT);
  posix_spawnattr_t attr;
  if (posix_spawnattr_init(&attr) != 0) {
    EndForegroundChild();
    return -1;
  }
  posix_spawnattr_setsigdefault(&attr, &defaults);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF);

  std::vector<std::string> copies = args;
  std::vector<char*> argv;
  for (std::string& a : copies) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  const bool started = posix_spawn(&pid, path.c_str(), nullptr, &attr, argv.data(), environ) == 0;
  posix_spawnattr_destroy(&attr);
  if (!started) {
    EndForegroundChild();
    return -1;
  }
  return pid;
}

void ReapChild(int pid) {
  int status = 0;
  // ECHILD (our parent left SIGCHLD ignored): the child is already reaped.
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
}

void EndForegroundChild() {
  if (!gIgnoring) return;
  sigaction(SIGINT, &gOldInt, nullptr);
  sigaction(SIGQUIT, &gOldQuit, nullptr);
  gIgnoring = false;
}
