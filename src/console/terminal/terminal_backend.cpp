// The terminal backend. curses is used for output only: every cell goes
// into stdscr and curses sends what differs from the screen it last sent.
// Input bytes are read here and decoded by InputDecoder, so no byte ever
// waits in a buffer of curses' that poll() cannot see.
//
// The alternate screen is not used: what the program leaves on screen must
// stay after it ends. curses sends smcup while it starts; it is undone at
// once with rmcup, and endwin (which would send rmcup again and move the
// cursor to the bottom) is not called: leaving restores the modes itself.
//
// The frame stands where FrameLayout puts it (centred, or with its last two
// rows merged on 24 rows); keys and mouse reports are taken here too, so
// that Ctrl-Z (job control) and a terminal too small for the frame are
// dealt with before any program code sees an event.
#include "console/terminal/terminal_backend.h"

#include <curses.h>
#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <deque>
#include <string>
#include <vector>

#include "console/terminal/color_map.h"
#include "console/terminal/frame_layout.h"
#include "console/terminal/input_decoder.h"
#include "console/terminal/mouse_support.h"
#include "console/terminal/sys_io.h"
#include "console/terminal/terminal_clock.h"
#include "console/terminal/terminal_glyphs.h"
#include "console/terminal/terminal_signals.h"
#include "console/terminal/terminfo_caps.h"

namespace {

// SGR coordinates are asked for always: a terminal that does not know them
// keeps sending the old form, which the decoder reads as well, and only
// they reach beyond column 223.
constexpr std::string_view kMouseOn = "\x1b[?1000h\x1b[?1003h\x1b[?1006h";
constexpr std::string_view kMouseOff = "\x1b[?1003l\x1b[?1006l\x1b[?1000l";
constexpr int kBlinkingBlock = 1;  // DECSCUSR: the PC cursor blinks
constexpr std::uint8_t kCtrlZ = 0x1A;
constexpr std::uint8_t kEsc = 27, kF10 = 68;

// Why the terminal is given back: it decides where the cursor is left.
enum class LeaveFor : std::uint8_t {
  End,      // for good, or for a child program: where the console's cursor is
  Suspend,  // Ctrl-Z: on the last row, for the shell's own lines
};

// The keys that still act while the terminal is too small for the frame:
// the ones that end the program. Nothing else may act on a screen the user
// cannot see.
bool ActsWhileTooSmall(const InputEvent& e) {
  if (e.kind == InputKind::Terminate) return true;
  if (e.kind != InputKind::Key) return false;
  return e.extended ? e.code == kF10 : e.code == kEsc;
}

bool IsSuspendKey(const InputEvent& e) {
  return e.kind == InputKind::Key && !e.extended && e.code == kCtrlZ;
}

class TerminalBackend;
TerminalBackend* gLive = nullptr;  // for the exit path
void ShutdownAtExit();

class TerminalBackend final : public Backend {
 public:
  ~TerminalBackend() override {
    Shutdown();
    if (screen_) delscreen(screen_);
    if (outFile_) std::fclose(outFile_);
    if (inFile_) std::fclose(inFile_);
  }

  bool Open(const TerminalOptions& options, std::string* error);

  void Present(const ScreenBuffer& screen, const CursorView& cursor) override {
    frame_ = screen;
    cursor_ = cursor;
    haveFrame_ = true;
    if (!active_ || suspended_) return;
    if (!repaint_ && shownValid_ && frame_ == shown_ && cursor_ == shownCursor_) return;
    Draw();
  }

  void Bell() override {
    if (active_ && !suspended_) Out(bell_);
  }

  bool ColorDisplay() override { return mode_ != ColorMode::Mono; }
  bool MousePresent() override { return mouse_.present; }

  void SetMouseReporting(bool on) override {
    if (!mouse_.present) return;
    mouseOn_ = on;
    if (!active_ || suspended_) return;
    WriteMouseModes(on);
  }

  bool WaitEvent(int timeoutMs, InputEvent& event) override;

  LocalTime Now() override { return LocalNow(); }
  std::int64_t MonotonicMs() override { return MonotonicNowMs(); }

  void Suspend() override {
    if (!active_ || suspended_) return;
    Leave(LeaveFor::End);
    suspended_ = true;
    SetTerminalHandedOff(true);
  }

  void Resume() override {
    if (!active_ || !suspended_) return;
    SetTerminalHandedOff(false);
    Enter();
  }

  int WaitForChild(int pid) override;

  void Shutdown() override {
    if (!active_) return;
    if (!suspended_) Leave(LeaveFor::End);
    active_ = false;
    SetTerminalHandedOff(false);
    RemoveTerminalSignals();
    if (gLive == this) gLive = nullptr;
  }

 private:
  void Out(std::string_view bytes) {
    if (!bytes.empty()) WriteAll(outputFd_, bytes);
  }
  void WriteMouseModes(bool on) { Out(on ? kMouseOn : kMouseOff); }
  void UpdateSize();
  void Draw();
  void DrawCells();
  void DrawTooSmall();
  void Leave(LeaveFor why);
  void Enter();
  std::string LeavingCursor(LeaveFor why) const;
  std::string ResetBytes() const;
  void ReadInput();
  void LoseInput();
  void Queue(const std::vector<InputEvent>& events);
  void TakeSignals();
  void StopForJobControl();

  int inputFd_ = 0;
  int outputFd_ = 1;
  FILE* outFile_ = nullptr;
  FILE* inFile_ = nullptr;
  SCREEN* screen_ = nullptr;
  termios saved_{};

  bool active_ = false;
  bool suspended_ = false;  // the terminal is given back (a child, or a stop)
  bool reenter_ = false;    // continued after a stop: take the terminal again
  bool inputLost_ = false;
  FrameLayout layout_{};

  ColorMode mode_ = ColorMode::Mono;
  // A pair beyond the PC's own ones, when the terminal has it, holds black
  // on black, so that pair 0 can be the terminal's default colours for
  // everything around the frame.
  bool spareBlackPair_ = false;
  bool utf8_ = false;  // the locale's encoding is UTF-8
  char32_t highHalf_[128] = {};
  CellLook looks_[256];
  MouseSupport mouse_;
  bool mouseCapable_ = false;  // reports are switched off on leaving even if unused
  bool mouseOn_ = false;

  std::string civis_, cnorm_, cvvis_, sgr0_, bell_, shapeReset_;
  std::string blockShape_;  // Ss for the block, or "" without the capability
  bool cursorShown_ = false;
  bool shapeSent_ = false;  // since we last took the terminal
  bool shaped_ = false;     // the cursor shape was ever changed

  ScreenBuffer frame_{};  // the last frame the console gave
  CursorView cursor_{};
  bool haveFrame_ = false;
  ScreenBuffer shown_{};  // the last frame drawn
  CursorView shownCursor_{};
  bool shownValid_ = false;
  bool repaint_ = true;  // everything must be sent again

  InputDecoder decoder_;
  std::int64_t escapeDeadline_ = 0;
  std::deque<InputEvent> queue_;
};

void ShutdownAtExit() {
  if (gLive) gLive->Shutdown();
}

bool TerminalBackend::Open(const TerminalOptions& options, std::string* error) {
  auto fail = [&](const std::string& message) {
    if (error) *error = message;
    return false;
  };
  inputFd_ = options.inputFd;
  outputFd_ = options.outputFd;
  if (!isatty(outputFd_)) return fail("the output is not a terminal");
  if (tcgetattr(outputFd_, &saved_) != 0) return fail("cannot read the terminal's modes");
  const char* term = std::getenv("TERM");
  if (!term || !*term) return fail("TERM is not set; it must name the terminal's type");
  switch (CheckTerminalType(term, outputFd_)) {
    case TerminalTypeCheck::Usable:
      break;
    case TerminalTypeCheck::Unknown:
      return fail(std::string("unknown terminal type '") + term + "' (TERM)");
    case TerminalTypeCheck::NoCursorAddressing:
      return fail(std::string("the terminal type '") + term + "' (TERM) cannot move the cursor");
  }

  // Before curses starts, so that it leaves these signals to us.
  if (!InstallTerminalSignals(outputFd_, saved_)) return fail("cannot create a pipe");
  SetCrashResetBytes(std::string(kMouseOff) + "\x1b[m\x1b[?25h");

  // Close-on-exec: a program the backend hands the terminal to gets only 0, 1, 2.
  const int outCopy = fcntl(outputFd_, F_DUPFD_CLOEXEC, 0);
  const int inCopy = fcntl(inputFd_, F_DUPFD_CLOEXEC, 0);
  outFile_ = outCopy >= 0 ? fdopen(outCopy, "w") : nullptr;
  inFile_ = inCopy >= 0 ? fdopen(inCopy, "r") : nullptr;
  if (!outFile_ || !inFile_) {
    RemoveTerminalSignals();
    return fail("cannot open the terminal");
  }
  // The size comes from the terminal itself, not from LINES/COLUMNS, nor
  // from the entry's lines#/cols# (the Linux console's entry has none, and
  // curses would refuse to start on it).
  use_env(FALSE);
  use_tioctl(TRUE);
  screen_ = newterm(term, outFile_, inFile_);
  if (!screen_) {
    RemoveTerminalSignals();
    return fail(std::string("unknown terminal type '") + term + "'");
  }
  set_term(screen_);
  raw();  // every key reaches us, Ctrl+C included
  noecho();
  nonl();         // Enter arrives as CR, and curses may not use LF for motion
  typeahead(-1);  // never cut a frame short because a key is waiting
  leaveok(stdscr, TRUE);
  scrollok(stdscr, FALSE);
  def_prog_mode();

  if (!TerminfoString("smcup").empty()) {
    doupdate();                    // sends smcup with curses' start-up strings...
    Out(TerminfoString("rmcup"));  // ...and this takes the normal screen back
    clearok(curscr, TRUE);
  }

  // Without colours start_color is never called, so none are ever sent.
  if (!NoColorRequested(std::getenv("NO_COLOR")) && has_colors() && start_color() == OK) {
    mode_ = ChooseColorMode(COLORS, COLOR_PAIRS, false);
  } else {
    mode_ = ColorMode::Mono;
  }
  if (mode_ != ColorMode::Mono) {
    spareBlackPair_ = COLOR_PAIRS > PairCount(mode_);
    if (spareBlackPair_) {
      assume_default_colors(-1, -1);
      init_pair(static_cast<short>(PairCount(mode_)), COLOR_BLACK, COLOR_BLACK);
    } else {
      assume_default_colors(COLOR_BLACK, COLOR_BLACK);  // pair 0 is black on black
    }
    for (int pair = 1; pair < PairCount(mode_); ++pair) {
      const PairColors c = ColorsOfPair(mode_, pair);
      init_pair(static_cast<short>(pair), c.foreground, c.background);
    }
  }

  const char* codeset = nl_langinfo(CODESET);
  utf8_ = codeset && std::strcmp(codeset, "UTF-8") == 0;
  // A terminal in a single-byte locale sends the locale's bytes for what
  // is typed; in any other the decoder reads UTF-8.
  // The C locale has no upper half at all: what comes is UTF-8 there too.
  if (!utf8_ && MB_CUR_MAX == 1) {
    bool any = false;
    for (int b = 0x80; b < 0x100; ++b) {
      const wint_t c = std::btowc(b);
      highHalf_[b - 0x80] = c == WEOF ? 0 : static_cast<char32_t>(c);
      any = any || c != WEOF;
    }
    if (any) decoder_.highHalf = highHalf_;
  }
  for (int code = 0; code < 256; ++code) {
    looks_[code] = LookOfAttr(mode_, static_cast<std::uint8_t>(code));
    if (spareBlackPair_ && looks_[code].pair == 0) {
      looks_[code].pair = static_cast<short>(PairCount(mode_));
    }
  }

  mouse_ = DetectMouse(term, TerminfoString("kmous"));
  mouseCapable_ = mouse_.present;
  // A program that does not want the mouse sees none.
  if (!options.mouse) mouse_.present = false;
  civis_ = TerminfoString("civis");
  cnorm_ = TerminfoString("cnorm");
  cvvis_ = TerminfoString("cvvis");
  blockShape_ = CursorShape(kBlinkingBlock);
  sgr0_ = TerminfoString("sgr0");
  bell_ = TerminfoString("bel");
  if (bell_.empty()) bell_.assign(1, '\a');  // not = "\a": gcc 12 warns wrongly (-Wrestrict)
  shapeReset_ = TerminfoString("Se");
  SetCrashResetBytes(ResetBytes());

  Out(civis_);
  active_ = true;
  UpdateSize();
  static bool registered = false;
  if (!registered) registered = std::atexit(ShutdownAtExit) == 0;
  gLive = this;
  return true;
}

// Mouse off, attributes and cursor back to normal.
std::string TerminalBackend::ResetBytes() const {
  std::string s;
  if (mouseCapable_) s += kMouseOff;
  s += sgr0_;
  // Only a shape we changed is reset: Se is a fixed shape, which may not be
  // the one the user chose.
  if (shaped_) s += shapeReset_;
  s += cnorm_;
  return s;
}

void TerminalBackend::UpdateSize() {
  winsize size{};
  if (ioctl(outputFd_, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0 &&
      (size.ws_row != LINES || size.ws_col != COLS)) {
    resizeterm(size.ws_row, size.ws_col);
    repaint_ = true;
  }
  layout_ = LayoutFor(COLS, LINES);
}

void TerminalBackend::Draw() {
  if (repaint_) {
    werase(stdscr);
    clearok(curscr, TRUE);
  }
  const bool fits = layout_.fits;
  if (fits) {
    DrawCells();
  } else {
    DrawTooSmall();
  }
  // On 24 rows the frame's row 24 is not shown; row 25 is.
  const bool wantCursor = fits && cursor_.visible && !(layout_.merged && cursor_.row == kLeastRows);
  if (wantCursor) {
    leaveok(stdscr, FALSE);
    const TerminalCell at = TerminalCellOf(layout_, cursor_.column, cursor_.row);
    wmove(stdscr, at.row, at.column);
  } else {
    leaveok(stdscr, TRUE);
  }
  // The cursor would be seen hopping over the changed cells.
  if (cursorShown_) {
    Out(civis_);
    cursorShown_ = false;
  }
  wnoutrefresh(stdscr);
  doupdate();
  if (wantCursor) {
    std::string show = cnorm_;
    if (blockShape_.empty()) {
      // Without a shape capability the "very visible" cursor is the block
      // (the Linux console's normal one is an underline). cnorm undoes it,
      // so it goes with every showing, and leaving takes it back.
      show += cvvis_;
    } else if (!shapeSent_) {
      show += blockShape_;
      if (!shaped_) {
        shaped_ = true;
        SetCrashResetBytes(ResetBytes());
      }
    }
    shapeSent_ = true;
    Out(show);
    cursorShown_ = true;
  }
  shown_ = frame_;
  shownCursor_ = cursor_;
  shownValid_ = true;
  repaint_ = false;
}

void TerminalBackend::DrawCells() {
  Cell row[kScreenColumns];
  for (int shownRow = 1; shownRow <= ShownRows(layout_); ++shownRow) {
    for (int column = 1; column <= kScreenColumns; ++column) {
      row[column - 1] = ShownCell(frame_, layout_, column, shownRow);
    }
    // The merged row may have put halves of two characters side by side.
    RepairCellRow(row, kScreenColumns);
    for (int column = 1; column <= kScreenColumns; ++column) {
      const Cell& cell = row[column - 1];
      // The left half drew the whole character.
      if (cell.part == CellPart::Right) continue;
      const CellLook& look = looks_[cell.attr];
      const Glyph glyph = GlyphOf(look.blank ? U' ' : cell.ch, utf8_);
      const attr_t attrs = look.blank ? A_NORMAL : VideoAttrs(look);
      const TerminalCell at = TerminalCellOf(layout_, column, shownRow);
      if (glyph.wide) {
        const wchar_t text[2] = {glyph.wch, L'\0'};
        cchar_t cc;
        setcchar(&cc, text, attrs, look.pair, nullptr);
        mvwadd_wch(stdscr, at.row, at.column, &cc);
      } else {
        mvwaddch(stdscr, at.row, at.column, glyph.narrow | attrs | COLOR_PAIR(look.pair));
      }
    }
  }
}

void TerminalBackend::DrawTooSmall() {
  werase(stdscr);
  const std::vector<std::string> lines = TooSmallMessage(COLS, LINES);
  const short pair = mode_ == ColorMode::Mono ? 0 : looks_[0x07].pair;
  wattr_set(stdscr, A_NORMAL, pair, nullptr);
  const int top = std::max(0, (LINES - static_cast<int>(lines.size())) / 2);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const int length = static_cast<int>(lines[i].size());
    mvwaddnstr(stdscr, top + static_cast<int>(i), std::max(0, (COLS - length) / 2),
               lines[i].c_str(), COLS);
  }
  wattr_set(stdscr, A_NORMAL, 0, nullptr);
}

std::string TerminalBackend::LeavingCursor(LeaveFor why) const {
  if (why == LeaveFor::Suspend || !shownValid_ || !layout_.fits) {
    return CursorAddress(LINES - 1, 0);
  }
  // A frame left blank is a cleared screen: what comes next starts at the
  // terminal's top, not at the corner of a centred frame.
  if (FrameShowsNothing(shown_)) return CursorAddress(0, 0);
  const TerminalCell at = TerminalCellOf(layout_, shownCursor_.column, shownCursor_.row);
  return CursorAddress(at.row, at.column);
}

// The terminal as it was found, with the cursor where the console's was.
void TerminalBackend::Leave(LeaveFor why) {
  std::string bytes = ResetBytes();
  bytes += LeavingCursor(why);
  shapeSent_ = false;
  cursorShown_ = true;
  Out(bytes);
  tcsetattr(outputFd_, TCSADRAIN, &saved_);
}

// The terminal ours again, after a child program or a stop: our modes, and
// everything drawn anew, since whoever had it may have changed anything.
void TerminalBackend::Enter() {
  suspended_ = false;
  reset_prog_mode();
  const char32_t* highHalf = decoder_.highHalf;
  decoder_ = InputDecoder{};
  decoder_.highHalf = highHalf;
  Out(civis_);
  cursorShown_ = false;
  shapeSent_ = false;
  if (mouseOn_) WriteMouseModes(true);
  UpdateSize();
  repaint_ = true;
  if (haveFrame_) Draw();
}

void TerminalBackend::StopForJobControl() {
  if (!active_ || suspended_ || !SuspendAllowed()) return;
  Leave(LeaveFor::Suspend);
  suspended_ = true;
  // Keys typed before the stop were meant for the screen that is gone.
  std::erase_if(queue_, [](const InputEvent& e) { return e.kind != InputKind::Terminate; });
  StopProcessGroup();
  // Taken again in WaitEvent, unless what continued us was the way out.
  reenter_ = true;
}

void TerminalBackend::Queue(const std::vector<InputEvent>& events) {
  for (InputEvent e : events) {
    if (e.kind == InputKind::MouseMotion || e.kind == InputKind::MouseRelease) {
      const FrameCell at = FrameCellOf(layout_, e.column, e.row);
      e.column = at.column;
      e.row = at.row;
    }
    queue_.push_back(e);
  }
}

void TerminalBackend::TakeSignals() {
  while (const int signal = TakeSignal()) {
    switch (signal) {
      case SIGWINCH:
        // Even back at the size we knew, the terminal may have moved or
        // dropped rows meanwhile: always repaint.
        UpdateSize();
        repaint_ = true;
        if (haveFrame_ && !suspended_) Draw();
        break;
      case SIGTSTP:
        StopForJobControl();
        break;
      case SIGCONT:
        // Stopped by someone else (SIGSTOP, or a background read or write):
        // whoever had the terminal meanwhile may have changed its modes.
        if (!suspended_) Enter();
        break;
      default: {
        InputEvent ending;
        ending.kind = InputKind::Terminate;
        ending.signal = signal;
        queue_.push_back(ending);
      }
    }
  }
}

int TerminalBackend::WaitForChild(int pid) {
  SetHandOffChild(pid);
  // One that came before the child could be told is told now.
  int ending = 0;
  auto note = [&](int signal) {
    if ((signal == SIGTERM || signal == SIGHUP) && ending == 0) ending = signal;
  };
  while (const int signal = TakeSignal()) note(signal);
  if (ending != 0) ::kill(pid, ending);
  int status = 0;
  // ECHILD (SIGCHLD ignored by whoever started us): it has been reaped.
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  SetHandOffChild(0);
  // The handler passed these on already; the rest (a resize, a stop of the
  // child's group) is made good by Resume.
  while (const int signal = TakeSignal()) note(signal);
  return ending;
}

void TerminalBackend::ReadInput() {
  std::uint8_t buffer[4096];
  const ssize_t n = ReadSome(inputFd_, buffer, sizeof buffer);
  std::vector<InputEvent> events;
  if (n > 0) {
    DecoderFeed(decoder_, std::span<const std::uint8_t>(buffer, static_cast<std::size_t>(n)),
                events);
    Queue(events);
    escapeDeadline_ = MonotonicNowMs() + kEscapeTimeoutMs;
  } else if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) {
    LoseInput();
  }
}

// End of file or an error on the terminal: it has gone, as after a hang-up.
void TerminalBackend::LoseInput() {
  if (inputLost_) return;
  inputLost_ = true;
  InputEvent lost;
  lost.kind = InputKind::Terminate;
  lost.signal = SIGHUP;
  queue_.push_back(lost);
}

bool TerminalBackend::WaitEvent(int timeoutMs, InputEvent& event) {
  if (!active_) return false;
  const std::int64_t start = MonotonicNowMs();
  bool polled = false;
  for (;;) {
    if (!queue_.empty()) {
      event = queue_.front();
      queue_.pop_front();
      if (IsSuspendKey(event)) {
        StopForJobControl();
        continue;
      }
      if (!layout_.fits && !ActsWhileTooSmall(event)) continue;
      return true;
    }
    if (reenter_) {
      TakeSignals();
      if (!queue_.empty()) continue;  // an ending signal: do not take the terminal first
      reenter_ = false;
      Enter();
      continue;
    }
    const std::int64_t now = MonotonicNowMs();
    if (DecoderPending(decoder_) && now >= escapeDeadline_) {
      // The rest of a sequence may be waiting already, if we were the slow
      // ones: only a terminal that has nothing more to say ends it.
      pollfd more{inputLost_ ? -1 : inputFd_, POLLIN, 0};
      if (poll(&more, 1, 0) > 0 && more.revents != 0) {
        ReadInput();
        continue;
      }
      std::vector<InputEvent> events;
      DecoderTimeout(decoder_, events);
      Queue(events);
      continue;
    }
    // Look at least once, so that a zero timeout still takes what is waiting.
    if (polled && timeoutMs >= 0 && now >= start + timeoutMs) return false;
    std::int64_t wait = timeoutMs < 0 ? -1 : std::max<std::int64_t>(0, start + timeoutMs - now);
    if (DecoderPending(decoder_)) {
      const std::int64_t escapeLeft = escapeDeadline_ - now;
      wait = wait < 0 ? escapeLeft : std::min(wait, escapeLeft);
    }
    pollfd fds[2] = {{inputLost_ ? -1 : inputFd_, POLLIN, 0}, {SignalPipeFd(), POLLIN, 0}};
    const int ready = poll(fds, 2, static_cast<int>(wait));
    polled = true;
    if (ready < 0) {
      if (errno != EINTR) LoseInput();
      continue;
    }
    if (fds[1].revents & POLLIN) TakeSignals();
    if (fds[0].revents != 0) ReadInput();
  }
}

}  // namespace

std::unique_ptr<Backend> OpenTerminalBackend(const TerminalOptions& options, std::string* error) {
  auto backend = std::make_unique<TerminalBackend>();
  if (!backend->Open(options, error)) return nullptr;
  return backend;
}
