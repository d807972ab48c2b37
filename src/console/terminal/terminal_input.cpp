#include "console/terminal/terminal_input.h"

#include <poll.h>
#include <termios.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cwchar>
#include <span>

#include "console/terminal/event_gate.h"
#include "console/terminal/sys_io.h"
#include "console/terminal/terminal_clock.h"
#include "console/terminal/terminal_output.h"

void ReadLocaleUpperHalf(TerminalSession& s) {
  // The C locale has no upper half: decode input as UTF-8 there too.
  if (s.setup.utf8 || MB_CUR_MAX != 1) return;
  bool any = false;
  for (int b = 0x80; b < 0x100; ++b) {
    const wint_t c = std::btowc(b);
    s.highHalf[b - 0x80] = c == WEOF ? 0 : static_cast<char32_t>(c);
    any = any || c != WEOF;
  }
  if (any) s.decoder.highHalf = s.highHalf;
}

void ReadInput(TerminalSession& s) {
  std::uint8_t buffer[4096];
  const ssize_t n = ReadSome(s.inputFd, buffer, sizeof buffer);
  if (n > 0) {
    std::vector<InputEvent> events;
    DecoderFeedAt(s.decoder, std::span<const std::uint8_t>(buffer, static_cast<std::size_t>(n)),
                  MonotonicNowMs(), events);
    QueueEvents(s, events);
  } else if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) {
    LoseInput(s);
  }
}

void ReadWaitingInput(TerminalSession& s) {
  if (s.inputLost) return;
  pollfd waiting{s.inputFd, POLLIN, 0};
  if (poll(&waiting, 1, 0) > 0 && waiting.revents != 0) ReadInput(s);
}

void QueueEvents(TerminalSession& s, const std::vector<InputEvent>& events) {
  for (InputEvent e : events) {
    // What is typed while the terminal is too small is judged as it comes:
    // it must not act once the terminal has grown.
    if (!s.layout.fits && !IsSuspendKey(e) &&
        WhenTooSmall(e, s.holdWaysOut) == WhileTooSmall::Drop) {
      continue;
    }
    if (e.kind == InputKind::MouseMotion || e.kind == InputKind::MouseRelease) {
      const FrameCell at = FrameCellOf(s.layout, e.column, e.row);
      e.column = at.column;
      e.row = at.row;
    }
    s.queue.push_back(e);
  }
}

void LoseInput(TerminalSession& s) {
  if (s.inputLost) return;
  s.inputLost = true;
  QueueTermination(s, SIGHUP);
}

void QueueTermination(TerminalSession& s, int signal) {
  InputEvent ending;
  ending.kind = InputKind::Terminate;
  ending.signal = signal;
  s.queue.push_back(ending);
}

void ResetDecoder(TerminalSession& s) {
  const char32_t* highHalf = s.decoder.highHalf;
  s.decoder = InputDecoder{};
  s.decoder.highHalf = highHalf;
}

void DropTypedEvents(TerminalSession& s) {
  s.heldWayOut.reset();
  std::erase_if(s.queue, [](const InputEvent& e) {
    return e.kind != InputKind::Terminate && e.kind != InputKind::Watch;
  });
}

void DiscardTypedInput(TerminalSession& s) {
  if (!s.active || s.suspended) return;
  // Flush output first, so that a key typed once the screen shows is kept.
  SendPending(s);
  // The tty input queue: bytes typed while another program had the
  // terminal, echoed or not, that nobody read.
  tcflush(s.inputFd, TCIFLUSH);
  ResetDecoder(s);
  DropTypedEvents(s);
}
