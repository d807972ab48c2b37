// How many bytes the terminal backend sends: opening, a full first frame of
// a busy screen, a change of 60 cells, a one-cell clock tick and a frame
// with no change (which must be 0). The backend writes to a pseudo-terminal
// whose other side counts what arrives.
#include <langinfo.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "console/cell.h"
#include "console/terminal/terminal_backend.h"

namespace {

// Counts everything the backend sends, on its own thread so that a large
// frame never blocks the writer.
struct Counter {
  int master = -1;
  std::atomic<long> bytes{0};
  std::atomic<long> lastChangeMs{0};
  std::atomic<bool> stop{false};
  std::thread thread;
  long taken = 0;

  static long NowMs() {
    using namespace std::chrono;
    return static_cast<long>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
  }
  void Start() {
    lastChangeMs = NowMs();
    thread = std::thread([this] {
      char buffer[65536];
      while (!stop) {
        pollfd p{master, POLLIN, 0};
        if (poll(&p, 1, 10) <= 0) continue;
        const ssize_t n = read(master, buffer, sizeof buffer);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (n <= 0) break;  // EIO: the other side has closed
        bytes += n;
        lastChangeMs = NowMs();
      }
    });
  }
  // What arrived since the last call, once the line has been quiet a while.
  long Take() {
    const long called = NowMs();
    while (NowMs() - std::max(called, lastChangeMs.load()) < 80) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    const long now = bytes;
    const long delta = now - taken;
    taken = now;
    return delta;
  }
  void Finish() {
    stop = true;
    thread.join();
  }
};

void Text(ScreenBuffer& s, int column, int row, const char* text, std::uint8_t attr) {
  for (int i = 0; text[i] && column + i <= kScreenColumns; ++i) {
    s.at(column + i, row) = Cell{static_cast<std::uint8_t>(text[i]), attr};
  }
}

// A menu screen: frame, title, description row, eight selections, clock.
ScreenBuffer BusyScreen() {
  ScreenBuffer s;
  for (Cell& c : s.cells) c = Cell{' ', 0x1F};
  const std::uint8_t frame = 0x1B;
  for (int column = 1; column <= 80; ++column) {
    s.at(column, 1) = s.at(column, 3) = s.at(column, 23) = s.at(column, 25) = Cell{0xCD, frame};
  }
  for (int row = 1; row <= 25; ++row) s.at(1, row) = s.at(80, row) = Cell{0xBA, frame};
  s.at(1, 1) = Cell{0xC9, frame};
  s.at(80, 1) = Cell{0xBB, frame};
  s.at(1, 25) = Cell{0xC8, frame};
  s.at(80, 25) = Cell{0xBC, frame};
  Text(s, 30, 2, "Main menu of the office", 0x1E);
  Text(s, 3, 24, "Run the word processor on the current letters", 0x1A);
  Text(s, 65, 2, "12:34  Mon", 0x1F);
  const char* items[] = {"Word processor", "Spreadsheet",  "Mail",         "Backup",
                         "Accounts",       "Address book", "Disk utility", "Log off"};
  for (int i = 0; i < 8; ++i) {
    s.at(25, 5 + 2 * i) = Cell{static_cast<std::uint8_t>('A' + i), 0x1E};
    Text(s, 27, 5 + 2 * i, items[i], i == 0 ? 0x71 : 0x17);
  }
  for (int row = 4; row <= 22; ++row) s.at(20, row) = Cell{0xB3, 0x13};
  for (int column = 60; column <= 78; ++column) s.at(column, 12) = Cell{0xB1, 0x19};
  return s;
}

void Measure(const char* term) {
  winsize size{};
  size.ws_row = 25;
  size.ws_col = 80;
  int master = -1, slave = -1;
  if (openpty(&master, &slave, nullptr, nullptr, &size) != 0) {
    std::perror("openpty");
    return;
  }
  setenv("TERM", term, 1);
  Counter counter;
  counter.master = master;
  counter.Start();

  TerminalOptions options;
  options.inputFd = slave;
  options.outputFd = slave;
  std::string error;
  std::unique_ptr<Backend> backend = OpenTerminalBackend(options, &error);
  if (!backend) {
    std::printf("%-16s not available: %s\n", term, error.c_str());
  } else {
    const long opening = counter.Take();
    ScreenBuffer screen = BusyScreen();
    CursorView cursor{};
    backend->Present(screen, cursor);
    const long first = counter.Take();

    // The highlight moves one selection down: 2 x 30 cells change.
    for (int column = 26; column <= 55; ++column) {
      screen.at(column, 5).attr = 0x17;
      screen.at(column, 7).attr = 0x71;
    }
    backend->Present(screen, cursor);
    const long sixty = counter.Take();

    screen.at(69, 2).ch = '5';
    backend->Present(screen, cursor);
    const long tick = counter.Take();

    backend->Present(screen, cursor);
    const long none = counter.Take();

    backend->Shutdown();
    const long leaving = counter.Take();
    std::printf(
        "%-16s opening %5ld  full frame %5ld  60 cells %4ld  1 cell %3ld  "
        "no change %ld  leaving %ld%s\n",
        term, opening, first, sixty, tick, none, leaving,
        none != 0 ? "  <-- an unchanged frame sent bytes" : "");
  }
  backend.reset();
  close(slave);
  counter.Finish();
  close(master);
}

}  // namespace

int main() {
  std::setlocale(LC_ALL, "");
  const char* codeset = nl_langinfo(CODESET);
  if (!codeset || std::strcmp(codeset, "UTF-8") != 0) std::setlocale(LC_ALL, "C.UTF-8");
  std::printf("bytes sent by the terminal backend (80x25, %s)\n", nl_langinfo(CODESET));
  for (const char* term : {"xterm-256color", "tmux-256color", "xterm"}) Measure(term);
  return 0;
}
