// Names that are not regular files, made in a test's own directory, and a
// watchdog for the calls that must not wait on them.
#pragma once

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <string>

// A FIFO with nobody at its other end: opening it the blocking way waits.
inline void MakeFifo(const std::string& path) {
  ASSERT_EQ(::mkfifo(path.c_str(), 0666), 0) << path << ": " << std::strerror(errno);
}

// A bound Unix socket; the name stays after the socket is closed.
inline void MakeSocket(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  ASSERT_LT(path.size(), sizeof address.sun_path) << path;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(fd, 0);
  const int bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
  ::close(fd);
  ASSERT_EQ(bound, 0) << path << ": " << std::strerror(errno);
}

// Permission bits do not stop the superuser: cases that rely on them are
// skipped for root.
inline bool RunningAsRoot() {
  return ::geteuid() == 0;
}

// While it lives, a call that blocks for good ends the test program (it
// dies of SIGALRM) instead of hanging the suite. It never waits itself.
struct HangWatchdog {
  HangWatchdog() { ::alarm(20); }
  ~HangWatchdog() { ::alarm(0); }
  HangWatchdog(const HangWatchdog&) = delete;
  HangWatchdog& operator=(const HangWatchdog&) = delete;
};
