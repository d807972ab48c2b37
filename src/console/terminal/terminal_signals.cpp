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

namespace {

constexpr int kReported[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGWINCH};
constexpr int kCrashes[] = {SIGSEGV, SIGBUS, SIGABRT, SIGFPE, SIGILL};

int gPipe[2] = {-1, -1};
int gTtyFd = -1;
termios gModes{};
char gReset[256];
std::atomic<int> gResetLength{0};
std::atomic<bool> gHandedOff{false};
struct sigaction gOldReported[sizeof kReported / sizeof kReported[0]];
struct sigaction gOldCrashes[sizeof kCrashes / sizeof kCrashes[0]];
struct sigaction gOldFileSize;
bool gInstalled = false;

void OnReported(int signal) {
  if ((signal == SIGINT || signal == SIGQUIT) && gHandedOff.load()) return;
  const int saved = errno;
  const unsigned char byte = static_cast<unsigned char>(signal);
  // A full pipe already holds a wake-up; losing this byte loses nothing
  // that matters more than the ones before it.
  [[maybe_unused]] ssize_t n = write(gPipe[1], &byte, 1);
  errno = saved;
}

void OnCrash(int signal) {
  const int length = gResetLength.load();
  if (gTtyFd >= 0) {
    if (length > 0) {
      [[maybe_unused]] ssize_t n = write(gTtyFd, gReset, static_cast<std::size_t>(length));
    }
    tcsetattr(gTtyFd, TCSANOW, &gModes);  // never wait on output in a crash
  }
  // SA_RESETHAND made the action the default again: re-raise to die of it.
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

  struct sigaction reported {};
  reported.sa_handler = OnReported;
  sigemptyset(&reported.sa_mask);
  reported.sa_flags = SA_RESTART;
  for (std::size_t i = 0; i < std::size(kReported); ++i) {
    sigaction(kReported[i], &reported, &gOldReported[i]);
  }

  struct sigaction crash {};
  crash.sa_handler = OnCrash;
  sigemptyset(&crash.sa_mask);
  crash.sa_flags = SA_RESETHAND | SA_NODEFER;
  for (std::size_t i = 0; i < std::size(kCrashes); ++i) {
    sigaction(kCrashes[i], &crash, &gOldCrashes[i]);
  }

  // A file-size limit must make the write fail (and the program stop with
  // its run-time error, terminal restored), not kill the program mid-frame.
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
  gInstalled = false;
}

void SetCrashResetBytes(std::string_view bytes) {
  gResetLength = 0;  // a crash meanwhile writes nothing rather than half
  const std::size_t n = std::min(bytes.size(), sizeof gReset);
  std::memcpy(gReset, bytes.data(), n);
  gResetLength = static_cast<int>(n);
}

void SetTerminalHandedOff(bool handedOff) {
  gHandedOff = handedOff;
}

int SignalPipeFd() {
  return gPipe[0];
}

int TakeSignal() {
  if (gPipe[0] < 0) return 0;
  unsigned char byte = 0;
  return ReadSome(gPipe[0], &byte, 1) == 1 ? byte : 0;
}
