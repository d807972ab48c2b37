// Handler state is file-global because handlers can reach nothing else; it
// is written only while the handlers are not installed, or atomically.
#include "console/terminal/terminal_signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <iterator>

#include "console/terminal/sys_io.h"
#include "format/temp_files.h"

namespace {

constexpr int kReported[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGWINCH, SIGTSTP, SIGCONT};
constexpr std::size_t kTstpIndex = 5;
constexpr int kCrashes[] = {SIGSEGV, SIGBUS, SIGABRT, SIGFPE, SIGILL};

int gPipe[2] = {-1, -1};
int gTtyFd = -1;
termios gModes{};
char gReset[256];
std::atomic<int> gResetLength{0};
std::atomic<bool> gHandedOff{false};
std::atomic<int> gChild{0};
std::atomic<bool> gOwnStop{false};  // the SIGCONT that ends our own stop is not reported
struct sigaction gOldReported[sizeof kReported / sizeof kReported[0]];
struct sigaction gOldCrashes[sizeof kCrashes / sizeof kCrashes[0]];
struct sigaction gOldFileSize;
bool gInstalled = false;

void OnReported(int signal) {
  if ((signal == SIGINT || signal == SIGQUIT) && gHandedOff.load()) return;
  if (signal == SIGCONT && gOwnStop.exchange(false)) return;
  const int saved = errno;
  if (signal == SIGTERM || signal == SIGHUP) {
    if (const int child = gChild.load(); child > 0) kill(child, signal);
  }
  const unsigned char byte = static_cast<unsigned char>(signal);
  // A full pipe already holds a wake-up, so dropping this byte is harmless.
  [[maybe_unused]] ssize_t n = write(gPipe[1], &byte, 1);
  errno = saved;
}

const struct sigaction& ReportedAction() {
  static const struct sigaction action = [] {
    struct sigaction a {};
    a.sa_handler = OnReported;
    sigemptyset(&a.sa_mask);
    a.sa_flags = SA_RESTART;
    return a;
  }();
  return action;
}

bool TstpIgnoredAtStart() {
  return gOldReported[kTstpIndex].sa_handler == SIG_IGN;
}

void SetTstpDefault(bool byDefault) {
  if (!gInstalled || TstpIgnoredAtStart()) return;
  if (byDefault) {
    struct sigaction deflt {};
    deflt.sa_handler = SIG_DFL;
    sigemptyset(&deflt.sa_mask);
    sigaction(SIGTSTP, &deflt, nullptr);
  } else {
    sigaction(SIGTSTP, &ReportedAction(), nullptr);
  }
}

void OnCrash(int signal) {
  const int length = gResetLength.load();
  if (gTtyFd >= 0) {
    if (length > 0) {
      [[maybe_unused]] ssize_t n = write(gTtyFd, gReset, static_cast<std::size_t>(length));
    }
    tcsetattr(gTtyFd, TCSANOW, &gModes);  // never wait on output in a crash
  }
  // Remove our half-written temporary files: nobody else knows to.
  RemoveTempFiles();
  // SA_RESETHAND restored the default action: re-raise to die of the signal.
  raise(signal);
}

}  // namespace

bool InstallTerminalSignals(int ttyFd, const termios& modes) {
  if (gInstalled) RemoveTerminalSignals();
  if (pipe2(gPipe, O_NONBLOCK | O_CLOEXEC) != 0) {
    gPipe[0] = gPipe[1] = -1;
    return false;
  }
  gTtyFd = ttyFd;
  gModes = modes;
  gHandedOff = false;

  for (std::size_t i = 0; i < std::size(kReported); ++i) {
    sigaction(kReported[i], &ReportedAction(), &gOldReported[i]);
  }
  // A parent without job control leaves SIGTSTP ignored: it does not want
  // us stopped, so keep Ctrl-Z ignored.
  if (TstpIgnoredAtStart()) sigaction(SIGTSTP, &gOldReported[kTstpIndex], nullptr);

  struct sigaction crash {};
  crash.sa_handler = OnCrash;
  sigemptyset(&crash.sa_mask);
  crash.sa_flags = SA_RESETHAND | SA_NODEFER;
  for (std::size_t i = 0; i < std::size(kCrashes); ++i) {
    sigaction(kCrashes[i], &crash, &gOldCrashes[i]);
  }

  // Ignore SIGXFSZ: a file-size limit must make the write fail (a run-time
  // error with the terminal restored), not kill the program mid-frame.
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGXFSZ, &ignore, &gOldFileSize);
  gInstalled = true;
  return true;
}

void RemoveTerminalSignals() {
  if (!gInstalled) return;
  sigaction(SIGXFSZ, &gOldFileSize, nullptr);
  for (std::size_t i = 0; i < std::size(kCrashes); ++i) {
    sigaction(kCrashes[i], &gOldCrashes[i], nullptr);
  }
  for (std::size_t i = 0; i < std::size(kReported); ++i) {
    sigaction(kReported[i], &gOldReported[i], nullptr);
  }
  close(gPipe[0]);
  close(gPipe[1]);
  gPipe[0] = gPipe[1] = -1;
  gTtyFd = -1;
  gResetLength = 0;
  gChild = 0;
  gInstalled = false;
}

void SetCrashResetBytes(std::string_view bytes) {
  gResetLength = 0;  // a crash during the update writes nothing, not half
  const std::size_t n = std::min(bytes.size(), sizeof gReset);
  std::memcpy(gReset, bytes.data(), n);
  gResetLength = static_cast<int>(n);
}

void SetTerminalHandedOff(bool handedOff) {
  gHandedOff = handedOff;
  SetTstpDefault(handedOff);
}

void SetHandOffChild(int pid) {
  gChild = pid;
}

bool SuspendAllowed() {
  return gInstalled && !TstpIgnoredAtStart();
}

void StopProcessGroup() {
  if (!SuspendAllowed()) return;
  SetTstpDefault(true);
  gOwnStop = true;
  // Stop the whole process group: the menu script that started us stops
  // too, so the interactive shell sees the job as stopped.
  kill(0, SIGTSTP);
  // An orphaned process group is not stopped and gets no SIGCONT: clear the
  // flag.
  gOwnStop = false;
  SetTstpDefault(false);
}

int SignalPipeFd() {
  return gPipe[0];
}

int TakeSignal() {
  if (gPipe[0] < 0) return 0;
  unsigned char byte = 0;
  return ReadSome(gPipe[0], &byte, 1) == 1 ? byte : 0;
}
