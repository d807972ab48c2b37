// The terminal backend: the terminal's entry read through terminfo, its
// modes set with termios, every frame composed by the frame writer and
// sent in one write, input bytes read here and decoded by InputDecoder.
// Nothing else writes to the terminal: what the backend itself has to say
// (modes, the cursor, the mouse) waits in the same buffer as the frame.
//
// The alternate screen is not used: what the program leaves on screen must
// stay after it ends.
//
// The frame stands where FrameLayout puts it (centred, or with its last two
// rows merged on 24 rows); keys and mouse reports are taken here too, so
// that Ctrl-Z (job control) and a terminal too small for the frame are
// dealt with before any program code sees an event.
#include "console/terminal/terminal_backend.h"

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
#include "console/terminal/frame_writer.h"
#include "console/terminal/input_decoder.h"
#include "console/terminal/mouse_support.h"
#include "console/terminal/sys_io.h"
#include "console/terminal/terminal_clock.h"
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
  Clear,    // for good, the screen cleared: at the top
};

// The keys that still act while the terminal is too small for the frame:
// the ones that end the program. Nothing else may act on a screen the user
// cannot see.
bool ActsWhileTooSmall(const InputEvent& e) {
  // A watched file may change meanwhile: the program takes note unseen.
  if (e.kind == InputKind::Terminate || e.kind == InputKind::Watch) return true;
  if (e.kind != InputKind::Key) return false;
  return e.extended ? e.code == kF10 : e.code == kEsc;
}

bool IsSuspendKey(const InputEvent& e) {
  return e.kind == InputKind::Key && !e.extended && e.code == kCtrlZ;
}

// Every key reaches the program unechoed, Ctrl-C and Ctrl-Z included, and
// Enter arrives as CR; output is left as it was.
termios RawModes(const termios& saved) {
  termios t = saved;
  t.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ECHONL | ISIG | IEXTEN);
  t.c_iflag &= ~static_cast<tcflag_t>(ICRNL | INLCR | IGNCR | IXON | BRKINT | PARMRK);
  t.c_cc[VMIN] = 1;
  t.c_cc[VTIME] = 0;
  return t;
}

class TerminalBackend;
TerminalBackend* gLive = nullptr;  // for the exit path
void ShutdownAtExit();

class TerminalBackend final : public Backend {
 public:
  ~TerminalBackend() override { Shutdown(); }

  bool Open(const TerminalOptions& options, std::string* error);

  void Present(const ScreenBuffer& screen, const CursorView& cursor) override {
    frame_ = screen;
    cursor_ = cursor;
    haveFrame_ = true;
    if (!active_ || suspended_) return;
    if (!repaint_ && shownValid_ && frame_ == shownFrame_ && cursor_ == shownCursor_) {
      SendPending();
      return;
    }
    Draw();
  }

  void Bell() override {
    if (!active_ || suspended_) return;
    Out(bell_);
    SendPending();
  }

  bool ColorDisplay() override { return setup_.mode != ColorMode::Mono; }
  bool MousePresent() override { return mouse_.present; }

  void SetMouseReporting(bool on) override {
    if (!mouse_.present) return;
    mouseOn_ = on;
    if (!active_ || suspended_) return;
    WriteMouseModes(on);
  }

  bool WaitEvent(int timeoutMs, InputEvent& event) override;
  void WatchFd(int fd) override { watchFd_ = fd; }
  void DiscardTypedAhead() override;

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

  void Shutdown() override { ShutdownFor(LeaveFor::End); }
  void ShutdownCleared() override { ShutdownFor(LeaveFor::Clear); }

 private:
  void ShutdownFor(LeaveFor why) {
    if (!active_) return;
    // A terminal given to someone else is theirs to leave as it is.
    if (!suspended_) Leave(why);
    active_ = false;
    SetTerminalHandedOff(false);
    RemoveTerminalSignals();
    if (gLive == this) gLive = nullptr;
  }

  // Bytes wait here until the next frame, or until the program waits.
  void Out(std::string_view bytes) { pending_ += bytes; }
  void SendPending() {
    if (pending_.empty()) return;
    WriteAll(outputFd_, pending_);
    pending_.clear();
  }
  void WriteMouseModes(bool on) { Out(on ? kMouseOn : kMouseOff); }
  void UpdateSize();
  void Draw();
  void BuildWanted();
  void Leave(LeaveFor why);
  void Enter();
  std::string LeavingCursor(LeaveFor why) const;
  std::string ClearBytes() const;
  std::string ResetBytes() const;
  void ReadInput();
  void LoseInput();
  void ResetDecoder();
  void Queue(const std::vector<InputEvent>& events);
  void TakeSignals();
  void StopForJobControl();

  int inputFd_ = 0;
  int outputFd_ = 1;
  termios saved_{};
  termios raw_{};

  bool active_ = false;
  bool suspended_ = false;  // the terminal is given back (a child, or a stop)
  bool reenter_ = false;    // continued after a stop: take the terminal again
  bool inputLost_ = false;
  int watchFd_ = -1;  // -1 also once it was reported, until WatchFd again
  int columns_ = kScreenColumns;
  int rows_ = kScreenRows;
  FrameLayout layout_{};

  WriterSetup setup_;
  WriterState state_;
  TermGrid wanted_;
  std::string pending_;
  char32_t highHalf_[128] = {};
  MouseSupport mouse_;
  bool mouseCapable_ = false;  // reports are switched off on leaving even if unused
  bool mouseOn_ = false;

  std::string bell_, blockShape_;
  bool cursorShown_ = false;
  bool shapeSent_ = false;  // since we last took the terminal
  bool shaped_ = false;     // the cursor shape was ever changed

  ScreenBuffer frame_{};  // the last frame the console gave
  CursorView cursor_{};
  bool haveFrame_ = false;
  ScreenBuffer shownFrame_{};  // the last frame drawn
  CursorView shownCursor_{};
  bool shownValid_ = false;
  bool repaint_ = true;  // everything must be sent again

  InputDecoder decoder_;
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
  switch (LoadTermCaps(term, outputFd_, setup_.caps)) {
    case TerminalTypeCheck::Usable:
      break;
    case TerminalTypeCheck::Unknown:
      return fail(std::string("unknown terminal type '") + term + "' (TERM)");
    case TerminalTypeCheck::NoCursorAddressing:
      return fail(std::string("the terminal type '") + term + "' (TERM) cannot move the cursor");
  }
  AddKnownCapabilities(setup_.caps, term, std::getenv("TMUX") != nullptr);
  const TermCaps& caps = setup_.caps;

  if (!InstallTerminalSignals(outputFd_, saved_)) return fail("cannot create a pipe");
  raw_ = RawModes(saved_);
  // Before anything is drawn: started in the background, this stops the
  // program until it is in the foreground.
  tcsetattr(outputFd_, TCSADRAIN, &raw_);

  const ColorMode mode =
      ChooseColorMode(caps.colors, caps.pairs, NoColorRequested(std::getenv("NO_COLOR")));
  const char* codeset = nl_langinfo(CODESET);
  PrepareWriter(setup_, mode, codeset && std::strcmp(codeset, "UTF-8") == 0);
  // A terminal in a single-byte locale sends the locale's bytes for what
  // is typed; in any other the decoder reads UTF-8. The C locale has no
  // upper half at all: what comes is UTF-8 there too.
  if (!setup_.utf8 && MB_CUR_MAX == 1) {
    bool any = false;
    for (int b = 0x80; b < 0x100; ++b) {
      const wint_t c = std::btowc(b);
      highHalf_[b - 0x80] = c == WEOF ? 0 : static_cast<char32_t>(c);
      any = any || c != WEOF;
    }
    if (any) decoder_.highHalf = highHalf_;
  }

  mouse_ = DetectMouse(term, caps.kmous);
  mouseCapable_ = mouse_.present;
  // A program that does not want the mouse sees none.
  if (!options.mouse) mouse_.present = false;
  blockShape_ = Fill(caps.ss, kBlinkingBlock);
  bell_ = caps.bel.empty() ? std::string(1, '\a') : caps.bel;
  SetCrashResetBytes(ResetBytes());

  Out(caps.enacs);
  Out(caps.civis);
  active_ = true;
  UpdateSize();
  static bool registered = false;
  if (!registered) registered = std::atexit(ShutdownAtExit) == 0;
  gLive = this;
  return true;
}

// Mouse off, attributes and cursor back to normal.
std::string TerminalBackend::ResetBytes() const {
  const TermCaps& caps = setup_.caps;
  std::string s;
  if (mouseCapable_) s += kMouseOff;
  s += caps.rmacs;
  s += caps.sgr0;
  // Only a shape we changed is reset: Se is a fixed shape, which may not be
  // the one the user chose.
  if (shaped_) s += caps.se;
  s += caps.cnorm;
  return s;
}

void TerminalBackend::UpdateSize() {
  winsize size{};
  if (ioctl(outputFd_, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0 &&
      (size.ws_row != rows_ || size.ws_col != columns_)) {
    rows_ = size.ws_row;
    columns_ = size.ws_col;
    repaint_ = true;
  }
  layout_ = LayoutFor(columns_, rows_);
}

// The whole terminal as it is to look: the frame where the layout puts it
// and the terminal's own colours around it, or the size message.
void TerminalBackend::BuildWanted() {
  wanted_.Resize(columns_, rows_);
  if (!layout_.fits) {
    const std::vector<std::string> lines = TooSmallMessage(columns_, rows_);
    const int top = std::max(0, (rows_ - static_cast<int>(lines.size())) / 2);
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const int row = top + static_cast<int>(i);
      if (row >= rows_) break;
      const int length = static_cast<int>(lines[i].size());
      const int left = std::max(0, (columns_ - length) / 2);
      for (int c = 0; c < length && left + c < columns_; ++c) {
        TermCell& cell = wanted_.at(left + c, row);
        cell.ch = static_cast<unsigned char>(lines[i][static_cast<std::size_t>(c)]);
        // Light grey on black, as the frame's own text, where there is colour.
        cell.attr = 0x07;
        cell.plain = setup_.mode == ColorMode::Mono;
      }
    }
    return;
  }
  Cell row[kScreenColumns];
  for (int shownRow = 1; shownRow <= ShownRows(layout_); ++shownRow) {
    for (int column = 1; column <= kScreenColumns; ++column) {
      row[column - 1] = ShownCell(frame_, layout_, column, shownRow);
    }
    // The merged row may have put halves of two characters side by side.
    RepairCellRow(row, kScreenColumns);
    for (int column = 1; column <= kScreenColumns; ++column) {
      const Cell& c = row[column - 1];
      const TerminalCell at = TerminalCellOf(layout_, column, shownRow);
      wanted_.at(at.column, at.row) = TermCell{c.ch, c.attr, false, c.part};
    }
  }
}

void TerminalBackend::Draw() {
  const TermCaps& caps = setup_.caps;
  if (repaint_) state_.shownKnown = false;
  BuildWanted();
  std::string frame;
  ComposeFrame(setup_, state_, wanted_, frame);
  // On 24 rows the frame's row 24 is not shown; row 25 is.
  const bool wantCursor =
      layout_.fits && cursor_.visible && !(layout_.merged && cursor_.row == kLeastRows);
  // The cursor would be seen hopping over the changed cells.
  if (cursorShown_ && (!frame.empty() || !wantCursor)) {
    Out(caps.civis);
    cursorShown_ = false;
  }
  Out(frame);
  if (wantCursor) {
    const TerminalCell at = TerminalCellOf(layout_, cursor_.column, cursor_.row);
    std::string move;
    MoveCursor(setup_, state_, at.column, at.row, move);
    Out(move);
    if (!cursorShown_) {
      std::string show = caps.cnorm;
      if (blockShape_.empty()) {
        // Without a shape capability the "very visible" cursor is the block
        // (the Linux console's normal one is an underline). cnorm undoes it,
        // so it goes with every showing, and leaving takes it back.
        show += caps.cvvis;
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
  }
  SendPending();
  shownFrame_ = frame_;
  shownCursor_ = cursor_;
  shownValid_ = true;
  repaint_ = false;
}

// The whole terminal blank in its own colours (the pen reset before), the
// cursor in its top-left corner.
std::string TerminalBackend::ClearBytes() const {
  const TermCaps& caps = setup_.caps;
  std::string s = caps.sgr0;
  if (!caps.clear.empty()) return s + caps.clear;
  for (int row = 0; row < rows_; ++row) {
    s += CursorAddress(caps, row, 0);
    s += caps.el.empty() ? std::string(static_cast<std::size_t>(columns_), ' ') : caps.el;
  }
  return s + CursorAddress(caps, 0, 0);
}

std::string TerminalBackend::LeavingCursor(LeaveFor why) const {
  const TermCaps& caps = setup_.caps;
  if (why == LeaveFor::Clear) return ClearBytes();
  if (why == LeaveFor::Suspend || !shownValid_ || !layout_.fits) {
    return CursorAddress(caps, rows_ - 1, 0);
  }
  // A frame left blank is a cleared screen: what comes next starts at the
  // terminal's top, not at the corner of a centred frame.
  if (FrameShowsNothing(shownFrame_)) return CursorAddress(caps, 0, 0);
  const TerminalCell at = TerminalCellOf(layout_, shownCursor_.column, shownCursor_.row);
  return CursorAddress(caps, at.row, at.column);
}

// The terminal as it was found, with the cursor where the console's was.
void TerminalBackend::Leave(LeaveFor why) {
  Out(ResetBytes());
  Out(LeavingCursor(why));
  shapeSent_ = false;
  cursorShown_ = true;
  SendPending();
  tcsetattr(outputFd_, TCSADRAIN, &saved_);
  // Whoever has the terminal now may change anything on it.
  state_ = WriterState{};
}

// The terminal ours again, after a child program or a stop: our modes, and
// everything drawn anew, since whoever had it may have changed anything.
void TerminalBackend::Enter() {
  suspended_ = false;
  tcsetattr(outputFd_, TCSADRAIN, &raw_);
  ResetDecoder();
  Out(setup_.caps.civis);
  cursorShown_ = false;
  shapeSent_ = false;
  if (mouseOn_) WriteMouseModes(true);
  UpdateSize();
  repaint_ = true;
  if (haveFrame_) {
    Draw();
  } else {
    SendPending();
  }
}

void TerminalBackend::StopForJobControl() {
  if (!active_ || suspended_ || !SuspendAllowed()) return;
  Leave(LeaveFor::Suspend);
  suspended_ = true;
  // Keys typed before the stop were meant for the screen that is gone.
  std::erase_if(queue_, [](const InputEvent& e) {
    return e.kind != InputKind::Terminate && e.kind != InputKind::Watch;
  });
  StopProcessGroup();
  // Taken again in WaitEvent, unless what continued us was the way out.
  reenter_ = true;
}

void TerminalBackend::DiscardTypedAhead() {
  if (!active_ || suspended_) return;
  // After what is to be seen has gone out: a key typed once it shows acts.
  SendPending();
  // The terminal's own queue: bytes typed while another program had it,
  // echoed or not, which no one has read.
  tcflush(inputFd_, TCIFLUSH);
  ResetDecoder();
  std::erase_if(queue_, [](const InputEvent& e) {
    return e.kind != InputKind::Terminate && e.kind != InputKind::Watch;
  });
}

// A decoder that holds nothing read so far, still reading the locale's
// upper half as it did.
void TerminalBackend::ResetDecoder() {
  const char32_t* highHalf = decoder_.highHalf;
  decoder_ = InputDecoder{};
  decoder_.highHalf = highHalf;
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
    DecoderFeedAt(decoder_, std::span<const std::uint8_t>(buffer, static_cast<std::size_t>(n)),
                  MonotonicNowMs(), events);
    Queue(events);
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
    if (DecoderWaitMs(decoder_, now) == 0) {
      // The rest of a sequence may be waiting already, if we were the slow
      // ones: only a terminal that has nothing more to say ends it.
      pollfd more{inputLost_ ? -1 : inputFd_, POLLIN, 0};
      if (poll(&more, 1, 0) > 0 && more.revents != 0) {
        ReadInput();
        continue;
      }
      std::vector<InputEvent> events;
      DecoderTick(decoder_, now, events);
      Queue(events);
      continue;
    }
    // Look at least once, so that a zero timeout still takes what is waiting.
    if (polled && timeoutMs >= 0 && now >= start + timeoutMs) return false;
    std::int64_t wait = timeoutMs < 0 ? -1 : std::max<std::int64_t>(0, start + timeoutMs - now);
    if (const std::int64_t escapeLeft = DecoderWaitMs(decoder_, now); escapeLeft >= 0) {
      wait = wait < 0 ? escapeLeft : std::min(wait, escapeLeft);
    }
    // What waits to be said is said before the program waits (a mere look
    // leaves it for the frame that is coming).
    if (wait != 0) SendPending();
    pollfd fds[3] = {{inputLost_ ? -1 : inputFd_, POLLIN, 0},
                     {SignalPipeFd(), POLLIN, 0},
                     {watchFd_, POLLIN, 0}};
    const int ready = poll(fds, 3, static_cast<int>(wait));
    polled = true;
    if (ready < 0) {
      if (errno != EINTR) LoseInput();
      continue;
    }
    if (fds[1].revents & POLLIN) TakeSignals();
    if (fds[0].revents != 0) ReadInput();
    if (fds[2].revents != 0) {
      watchFd_ = -1;
      InputEvent watched;
      watched.kind = InputKind::Watch;
      queue_.push_back(watched);
    }
  }
}

}  // namespace

std::unique_ptr<Backend> OpenTerminalBackend(const TerminalOptions& options, std::string* error) {
  auto backend = std::make_unique<TerminalBackend>();
  if (!backend->Open(options, error)) return nullptr;
  return backend;
}
