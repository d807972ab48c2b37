// qikpik side by side with two peers, dialog and whiptail, on the same
// scenario in the same 80x25 pseudo-terminal: a menu of 8 selections
// without descriptions. For each terminal type and program, several runs:
//   start -> first complete frame, less what `sh -c printf` of the same
//   bytes takes (a frame is complete when the terminal emulator library
//   reading the bytes shows the finished screen); the first frame's bytes
//   and write(2) calls; one Down's bytes and write(2) calls; Esc -> exit;
//   the bytes of the repaint after a resize.
// Beside each program's first frame, a lower bound for its finished screen
// (LowerBound below) and the frame's ratio to it.
// Medians are printed in one table, with qikpik's ratio to each peer.
// --static adds a row for a portable qikpik (C++ runtime and terminfo
// linked in) beside the one linked to the system's libraries.
//
//   bench_peers [--runs N] [--terms t1,t2,...] [--static QIKPIK] QIKPIK DIALOG WHIPTAIL
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "console/terminal/terminfo_caps.h"
#include "pty_harness.h"
#include "pty_keys.h"

namespace {

double NowUs() {
  using namespace std::chrono;
  return static_cast<double>(
      duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count());
}

namespace fs = std::filesystem;

constexpr int kSelections = 8;

struct Program {
  std::string name;
  std::vector<std::string> argv;
  // Row of the screen that changes by itself (qikpik's clock): left out of
  // the comparison with the finished screen.
  int movingRow = 0;
};

// The pen a cell is drawn with, as libvterm reports it.
struct Pen {
  int fg = kDefaultColor, bg = kDefaultColor;
  bool bold = false, blink = false, reverse = false, underline = false;
  friend bool operator==(const Pen&, const Pen&) = default;
};

// The parameters of "\E[...m", or "" when `s` is not a plain SGR.
std::string SgrParameters(const std::string& s) {
  if (s.size() < 4 || s[0] != '\x1b' || s[1] != '[' || s.back() != 'm') return {};
  for (std::size_t i = 2; i + 1 < s.size(); ++i) {
    if ((s[i] < '0' || s[i] > '9') && s[i] != ';') return {};
  }
  return s.substr(2, s.size() - 3);
}

// The bytes that take the pen from `from` to `to`: sgr0 first when
// anything is turned off, then what is added, plain SGRs as one sequence.
std::size_t PenChange(const TermCaps& caps, const Pen& from, const Pen& to) {
  const bool drops = (from.bold && !to.bold) || (from.blink && !to.blink) ||
                     (from.reverse && !to.reverse) || (from.underline && !to.underline) ||
                     (from.fg >= 0 && to.fg < 0) || (from.bg >= 0 && to.bg < 0);
  const Pen base = drops ? Pen{} : from;
  std::vector<std::string> pieces;
  if (to.bold && !base.bold) pieces.push_back(caps.bold);
  if (to.blink && !base.blink) pieces.push_back(caps.blink);
  if (to.reverse && !base.reverse) pieces.push_back(caps.rev);
  if (to.underline && !base.underline) pieces.push_back(caps.smul);
  if (to.fg >= 0 && to.fg != base.fg) pieces.push_back(Fill(caps.setaf, to.fg));
  if (to.bg >= 0 && to.bg != base.bg) pieces.push_back(Fill(caps.setab, to.bg));
  std::size_t bytes = drops ? caps.sgr0.size() : 0;
  std::size_t merged = 0;  // parameter bytes of the plain SGRs
  int plain = 0;
  for (const std::string& p : pieces) {
    const std::string parameters = SgrParameters(p);
    if (parameters.empty()) {
      bytes += p.size();
    } else {
      merged += parameters.size();
      ++plain;
    }
  }
  if (plain > 0) bytes += 3 + merged + static_cast<std::size_t>(plain - 1);
  return bytes;
}

// The cheapest move that every terminal of the entry's name makes alike,
// from (fromColumn, fromRow) (fromColumn == columns: just past the last
// column, a pending wrap) to (column, row), 0-based.
std::size_t CheapestMove(const TermCaps& caps, int columns, int fromColumn, int fromRow, int column,
                         int row) {
  std::size_t best = Fill(caps.cup, row, column).size();
  auto consider = [&](const std::string& s) {
    if (!s.empty()) best = std::min(best, s.size());
  };
  const std::string right = column > 0 ? Fill(caps.cuf, column) : std::string();
  const bool pending = fromColumn >= columns;
  if (fromRow == row) {
    consider(Fill(caps.hpa, column));
    if (!pending && column > fromColumn) consider(Fill(caps.cuf, column - fromColumn));
    if (column == 0) consider(caps.cr);
  } else if (fromRow + 1 == row && (!pending || (caps.am && caps.xenl))) {
    // A return and a line feed ("\n" with ONLCR): two bytes on the line.
    consider(column == 0 ? std::string("\r\n") : "\r\n" + right);
  }
  return best;
}

// A lower bound for the bytes of a frame of this screen: a clear, then every
// cell that is not a blank in the terminal's default colours written once,
// as its own UTF-8 character, each change of pen once (a blank needs only
// its background), and the cheapest portable move between runs.
std::size_t LowerBound(const PtySession& s, const std::string& term) {
  TermCaps caps;
  if (LoadTermCaps(term.c_str(), -1, caps) != TerminalTypeCheck::Usable) return 0;
  std::size_t bytes = caps.clear.size();
  Pen pen;
  int atColumn = 0, atRow = 0;  // the cursor, 0-based
  for (int row = 1; row <= s.vt.rows; ++row) {
    for (int col = 1; col <= s.vt.columns; ++col) {
      const ScreenCell c = CellAt(s, col, row);
      if (c.glyph == kSecondHalf) continue;
      const bool blank = c.glyph == U' ' || c.glyph == 0;
      if (blank && c.bg == kDefaultColor && !c.reverse && !c.underline) continue;
      if (atRow != row - 1 || atColumn != col - 1) {
        bytes += CheapestMove(caps, s.vt.columns, atColumn, atRow, col - 1, row - 1);
      }
      Pen want{c.fg, c.bg, c.bold, c.blink, c.reverse, c.underline};
      if (blank && !c.reverse && !c.underline) {
        want = pen;
        want.bg = c.bg;
      }
      if (!(want == pen)) bytes += PenChange(caps, pen, want);
      pen = want;
      bytes += blank ? 1 : Utf8(std::u32string(1, c.glyph)).size();
      const bool wide = col < s.vt.columns && CellAt(s, col + 1, row).glyph == kSecondHalf;
      atRow = row - 1;
      atColumn = col - 1 + (wide ? 2 : 1);
    }
  }
  return bytes;
}

struct Figures {
  std::vector<double> startMs, frameBytes, frameWrites, downBytes, downWrites, escMs, resizeBytes;
  std::vector<double> baselineMs;
  std::size_t bound = 0;    // LowerBound of the finished screen
  bool resizeEnds = false;  // the program ended on the resize
};

double Median(std::vector<double> v) {
  if (v.empty()) return -1;
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// The screen as text with its colours, for telling when it is finished.
std::string Snapshot(const PtySession& s, int skipRow) {
  std::string out;
  for (int row = 1; row <= s.vt.rows; ++row) {
    if (row == skipRow) continue;
    for (int col = 1; col <= s.vt.columns; ++col) {
      const ScreenCell c = CellAt(s, col, row);
      out += Utf8(std::u32string(1, c.glyph));
      out += static_cast<char>('A' + (c.fg & 31));
      out += static_cast<char>('A' + (c.bg & 31));
      out += c.reverse ? 'r' : c.bold ? 'b' : '.';
    }
    out += '\n';
  }
  return out;
}

PtyOptions Options(const std::vector<std::string>& argv, const std::string& term) {
  PtyOptions o;
  o.argv = argv;
  o.env = {{"TERM", term},
           {"LC_ALL", "C.UTF-8"},
           {"LANG", std::nullopt},
           {"NO_COLOR", std::nullopt},
           {"TMUX", std::nullopt},
           {"ESCDELAY", std::nullopt},
           {"DIALOGRC", "/dev/null"},
           {"NEWT_COLORS", std::nullopt}};
  return o;
}

// Down as the terminal sends it: in application cursor mode (which a
// program asks for with its keypad string) the SS3 form, else CSI.
std::string DownKey(const PtySession& s) {
  return Modes(s).appCursorKeys ? Ss3Sequence(TermKey::Down) : KeySequence(TermKey::Down);
}

// Runs until the screen has been still for quietMs: the finished screen.
std::optional<std::string> Calibrate(const Program& p, const std::string& term, std::string* bytes,
                                     std::size_t* bound) {
  PtySession s;
  std::string error;
  if (!StartPty(s, Options(p.argv, term), &error)) return std::nullopt;
  WaitUntil(
      s, [](const PtySession& x) { return !x.transcript.empty(); }, 5000);
  WaitQuiet(s, 400, 10000);
  if (bytes) *bytes = s.transcript;
  if (bound) *bound = LowerBound(s, term);
  const std::string shot = Snapshot(s, p.movingRow);
  SendSignal(s, SIGKILL);
  WaitExit(s, 2000);
  return shot;
}

// Start -> the finished screen, in milliseconds; -1 when it never came.
double TimeToFrame(const std::vector<std::string>& argv, const std::string& term,
                   const std::string& finished, int movingRow, PtySession& s) {
  std::string error;
  const double start = NowUs();
  if (!StartPty(s, Options(argv, term), &error)) return -1;
  const bool done = WaitUntil(
      s, [&](const PtySession& x) { return Snapshot(x, movingRow) == finished; }, 10000);
  return done ? (NowUs() - start) / 1000.0 : -1;
}

// The write(2) calls of the first frame and of one Down, from a run under
// strace: the first frame is what is written before the program first
// waits for input; the Down is what is written after the read that took it
// and before the next wait.
std::pair<int, int> CountWrites(const Program& p, const std::string& term, const fs::path& dir) {
  const fs::path log = dir / ("strace-" + p.name + "-" + term);
  std::vector<std::string> argv = {"strace",
                                   "-f",
                                   "-qq",
                                   "-o",
                                   log.string(),
                                   "-e",
                                   "trace=write,writev,read,poll,ppoll,select,pselect6"};
  argv.insert(argv.end(), p.argv.begin(), p.argv.end());
  PtySession s;
  std::string error;
  if (!StartPty(s, Options(argv, term), &error)) return {-1, -1};
  WaitQuiet(s, 500, 10000);
  SendBytes(s, DownKey(s));
  WaitQuiet(s, 400, 5000);
  SendSignal(s, SIGKILL);
  WaitExit(s, 3000);
  std::ifstream in(log);
  std::string line;
  int first = 0, down = 0;
  int phase = 0;  // 0 first frame, 1 waiting for the key, 2 the Down, 3 done
  while (std::getline(in, line)) {
    const bool write =
        line.find(" write(") != std::string::npos || line.find(" writev(") != std::string::npos;
    // A wait for input, not a look with a zero timeout.
    const bool zeroTimeout =
        line.find("tv_sec=0, tv_nsec=0}") != std::string::npos ||
        line.find("tv_sec=0, tv_usec=0}") != std::string::npos ||
        (line.find(" poll(") != std::string::npos && line.find(", 0) ") != std::string::npos);
    const bool wait = !zeroTimeout && (line.find(" poll(") != std::string::npos ||
                                       line.find(" ppoll(") != std::string::npos ||
                                       line.find(" select(") != std::string::npos ||
                                       line.find(" pselect6(") != std::string::npos);
    // The first read after the frame that takes something: the key.
    const bool keyRead = line.find(" read(") != std::string::npos &&
                         line.find("= 0") == std::string::npos &&
                         line.find("= -1") == std::string::npos;
    // Only writes to the terminal count: not to a pipe of its own.
    const bool toTerminal = write && (line.find("write(1,") != std::string::npos ||
                                      line.find("writev(1,") != std::string::npos ||
                                      line.find("write(3,") != std::string::npos ||
                                      line.find("write(4,") != std::string::npos);
    if (phase == 0) {
      if (toTerminal) ++first;
      if (wait && first > 0) phase = 1;
    } else if (phase == 1) {
      if (keyRead) phase = 2;
    } else if (phase == 2) {
      if (toTerminal) ++down;
      if (wait && down > 0) phase = 3;
    }
  }
  return {first, down};
}

void Measure(const Program& p, const std::string& term, int runs, const fs::path& dir, Figures& f) {
  std::string firstBytes;
  const std::optional<std::string> finished = Calibrate(p, term, &firstBytes, &f.bound);
  if (!finished) return;
  // The same bytes written by a shell: what the terminal and the harness
  // cost, which no program can save.
  // printf is built into sh: one exec, as for the programs.
  const std::vector<std::string> printf = {"/bin/sh", "-c", "printf '%s' \"$0\"; exec sleep 5",
                                           firstBytes};
  for (int i = 0; i < runs; ++i) {
    {
      PtySession base;
      const double ms = TimeToFrame(printf, term, *finished, p.movingRow, base);
      if (ms >= 0) f.baselineMs.push_back(ms);
      SendSignal(base, SIGKILL);
      WaitExit(base, 2000);
    }
    PtySession s;
    const double ms = TimeToFrame(p.argv, term, *finished, p.movingRow, s);
    if (ms < 0) continue;
    f.startMs.push_back(ms);
    WaitQuiet(s, 300, 5000);
    f.frameBytes.push_back(static_cast<double>(s.transcript.size()));
    std::size_t before = s.transcript.size();
    SendBytes(s, DownKey(s));
    WaitQuiet(s, 300, 5000);
    f.downBytes.push_back(static_cast<double>(s.transcript.size() - before));
    const double esc = NowUs();
    SendBytes(s, "\x1b");
    if (WaitExit(s, 5000)) f.escMs.push_back((NowUs() - esc) / 1000.0);
  }
  {
    // A resize on its own: a peer may end on one.
    PtySession s;
    if (TimeToFrame(p.argv, term, *finished, p.movingRow, s) >= 0) {
      WaitQuiet(s, 300, 5000);
      const std::size_t before = s.transcript.size();
      ResizePty(s, 30, 90);
      WaitQuiet(s, 400, 5000);
      f.resizeBytes.push_back(static_cast<double>(s.transcript.size() - before));
      if (s.status.ended) f.resizeEnds = true;
      SendSignal(s, SIGKILL);
      WaitExit(s, 2000);
    }
  }
  const auto [first, down] = CountWrites(p, term, dir);
  f.frameWrites.push_back(first);
  f.downWrites.push_back(down);
}

std::vector<std::string> Split(const std::string& s) {
  std::vector<std::string> out;
  std::stringstream in(s);
  std::string item;
  while (std::getline(in, item, ',')) out.push_back(item);
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 21;
  std::vector<std::string> terms = {"xterm-256color", "tmux-256color", "screen",
                                    "linux",          "ansi",          "xterm"};
  std::vector<std::string> paths;
  std::string portable;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--runs" && i + 1 < argc) {
      runs = std::atoi(argv[++i]);
    } else if (a == "--terms" && i + 1 < argc) {
      terms = Split(argv[++i]);
    } else if (a == "--static" && i + 1 < argc) {
      portable = argv[++i];
    } else {
      paths.push_back(a);
    }
  }
  if (paths.size() != 3) {
    std::fprintf(stderr,
                 "usage: bench_peers [--runs N] [--terms t1,t2] [--static QIKPIK] QIKPIK DIALOG "
                 "WHIPTAIL\n");
    return 2;
  }
  char pattern[] = "/tmp/bench-peers-XXXXXX";
  if (!::mkdtemp(pattern)) return 1;
  const fs::path dir = pattern;
  {
    std::ofstream mdf(dir / "M.MDF", std::ios::binary);
    mdf << "%Main Menu\r\n";
    for (int i = 1; i <= kSelections; ++i) mdf << "*Selection " << i << "\r\n+echo " << i << "\r\n";
    mdf << "#END OF M.MDF\r\n";
  }
  std::vector<std::string> items;
  for (int i = 1; i <= kSelections; ++i) {
    items.push_back(std::to_string(i));
    items.push_back("Selection " + std::to_string(i));
  }
  std::vector<Program> programs;
  programs.push_back({"qikpik", {paths[0], (dir / "M.MDF").string()}, 23});
  if (!portable.empty()) programs.push_back({"static", {portable, (dir / "M.MDF").string()}, 23});
  std::vector<std::string> dialog = {paths[1], "--menu", "Main Menu", "25", "80", "8"};
  dialog.insert(dialog.end(), items.begin(), items.end());
  programs.push_back({"dialog", dialog, 0});
  std::vector<std::string> whiptail = {paths[2], "--menu", "Main Menu", "25", "80", "8"};
  whiptail.insert(whiptail.end(), items.begin(), items.end());
  programs.push_back({"whiptail", whiptail, 0});

  std::printf("%d runs each, medians; a screen of %d selections in an 80x25 pty\n\n", runs,
              kSelections);
  std::printf("%-15s %-9s %9s %9s %7s %7s %6s %6s %7s %8s %6s %7s\n", "terminal", "program",
              "start ms", "excess", "bytes", "writes", "Down", "writes", "Esc ms", "resize",
              "bound", "x bound");
  for (const std::string& term : terms) {
    std::map<std::string, Figures> figures;
    for (const Program& p : programs) Measure(p, term, runs, dir, figures[p.name]);
    for (const Program& p : programs) {
      const Figures& f = figures[p.name];
      const double start = Median(f.startMs), base = Median(f.baselineMs);
      const double bound = static_cast<double>(f.bound);
      std::printf("%-15s %-9s %9.2f %9.2f %7.0f %7.0f %6.0f %6.0f %7.1f %8.0f %6.0f %7.2f%s\n",
                  term.c_str(), p.name.c_str(), start, start - base, Median(f.frameBytes),
                  Median(f.frameWrites), Median(f.downBytes), Median(f.downWrites), Median(f.escMs),
                  Median(f.resizeBytes), bound, bound > 0 ? Median(f.frameBytes) / bound : -1,
                  f.resizeEnds ? " (ends)" : "");
    }
    const Figures& q = figures["qikpik"];
    for (const char* peer : {"dialog", "whiptail"}) {
      const Figures& o = figures[peer];
      auto ratio = [](double a, double b) { return b > 0 ? a / b : -1; };
      const double qExcess = Median(q.startMs) - Median(q.baselineMs);
      const double oExcess = Median(o.startMs) - Median(o.baselineMs);
      std::printf("%-15s %-9s %9.2f %9.2f %7.2f %7.2f %6.2f %6.2f %7.2f %8.2f\n", term.c_str(),
                  (std::string("/") + peer).c_str(), ratio(Median(q.startMs), Median(o.startMs)),
                  ratio(qExcess, oExcess), ratio(Median(q.frameBytes), Median(o.frameBytes)),
                  ratio(Median(q.frameWrites), Median(o.frameWrites)),
                  ratio(Median(q.downBytes), Median(o.downBytes)),
                  ratio(Median(q.downWrites), Median(o.downWrites)),
                  ratio(Median(q.escMs), Median(o.escMs)),
                  ratio(Median(q.resizeBytes), Median(o.resizeBytes)));
    }
    std::printf("\n");
    std::fflush(stdout);
  }
  std::error_code ignored;
  fs::remove_all(dir, ignored);
  return 0;
}
