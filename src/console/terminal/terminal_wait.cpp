#include "console/terminal/terminal_wait.h"

#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <vector>

#include "console/terminal/event_gate.h"
#include "console/terminal/job_control.h"
#include "console/terminal/terminal_clock.h"
#include "console/terminal/terminal_handoff.h"
#include "console/terminal/terminal_input.h"
#include "console/terminal/terminal_output.h"
#include "console/terminal/terminal_resize.h"
#include "console/terminal/terminal_signals.h"

namespace {

// Signal step: handle each signal that arrived through the self-pipe.
void TakeSignals(TerminalSession& s) {
  while (const int signal = TakeSignal()) {
    switch (signal) {
      case SIGWINCH:
        // Keys already waiting were typed at the size the terminal had:
        // they are judged by it (typed blind on a small one, they are
        // dropped, and not taken once it has grown).
        ReadWaitingInput(s);
        Resized(s);
        break;
      case SIGTSTP:
        StopForJobControl(s);
        break;
      case SIGCONT:
        ContinuedFromOutside(s);
        break;
      default:
        QueueTermination(s, signal);
    }
  }
}

// Pops the next event for the program. Ctrl-Z suspends the process here, and
// while the terminal is too small for the frame only the exit events pass,
// or wait for it to be large enough.
bool NextQueued(TerminalSession& s, InputEvent& event) {
  if (s.layout.fits && s.heldWayOut) {
    event = *s.heldWayOut;
    s.heldWayOut.reset();
    return true;
  }
  while (!s.queue.empty()) {
    event = s.queue.front();
    s.queue.pop_front();
    if (IsSuspendKey(event)) {
      StopForJobControl(s);
      continue;
    }
    if (!s.layout.fits) {
      switch (WhenTooSmall(event, s.holdWaysOut)) {
        case WhileTooSmall::Give:
          break;
        case WhileTooSmall::Hold:
          if (!s.heldWayOut) s.heldWayOut = event;
          continue;
        case WhileTooSmall::Drop:
          continue;
      }
    }
    return true;
  }
  return false;
}

// Resumed after our own SIGTSTP: set the terminal up again, unless a
// termination signal arrived while we were stopped.
void ReenterAfterStop(TerminalSession& s) {
  TakeSignals(s);
  if (!s.queue.empty()) return;  // terminating: do not set the terminal up first
  s.reenter = false;
  EnterTerminal(s);
}

// Decode step once the escape timeout has expired. If we were slow to read,
// the rest of the sequence may already be buffered: settle the partial
// sequence only when no more input is readable.
void FinishSequence(TerminalSession& s, std::int64_t now) {
  pollfd more{s.inputLost ? -1 : s.inputFd, POLLIN, 0};
  if (poll(&more, 1, 0) > 0 && more.revents != 0) {
    ReadInput(s);
    return;
  }
  std::vector<InputEvent> events;
  DecoderTick(s.decoder, now, events);
  QueueEvents(s, events);
}

// Poll timeout in ms (-1: infinite): the rest of the caller's timeout, capped
// by the escape timeout while a sequence is partial.
std::int64_t PollBudget(const TerminalSession& s, int timeoutMs, std::int64_t start,
                        std::int64_t now) {
  std::int64_t wait = timeoutMs < 0 ? -1 : std::max<std::int64_t>(0, start + timeoutMs - now);
  if (const std::int64_t escapeLeft = DecoderWaitMs(s.decoder, now); escapeLeft >= 0) {
    wait = wait < 0 ? escapeLeft : std::min(wait, escapeLeft);
  }
  return wait;
}

void QueueWatched(TerminalSession& s) {
  s.watchFd = -1;
  InputEvent watched;
  watched.kind = InputKind::Watch;
  s.queue.push_back(watched);
}

// Poll step: wait on the terminal, the signal pipe and the watched descriptor,
// and handle whichever is ready.
void PollOnce(TerminalSession& s, std::int64_t wait) {
  // Flush pending output before blocking; a zero-timeout poll leaves it for
  // the next frame.
  if (wait != 0) SendPending(s);
  pollfd fds[3] = {{s.inputLost ? -1 : s.inputFd, POLLIN, 0},
                   {SignalPipeFd(), POLLIN, 0},
                   {s.watchFd, POLLIN, 0}};
  if (poll(fds, 3, static_cast<int>(wait)) < 0) {
    if (errno != EINTR) LoseInput(s);
    return;
  }
  if (fds[1].revents & POLLIN) TakeSignals(s);
  if (fds[0].revents != 0) ReadInput(s);
  if (fds[2].revents != 0) QueueWatched(s);
}

}  // namespace

bool WaitForEvent(TerminalSession& s, int timeoutMs, InputEvent& event) {
  if (!s.active) return false;
  const std::int64_t start = MonotonicNowMs();
  bool polled = false;
  for (;;) {
    if (NextQueued(s, event)) return true;
    if (s.reenter) {
      ReenterAfterStop(s);
      continue;
    }
    const std::int64_t now = MonotonicNowMs();
    if (DecoderWaitMs(s.decoder, now) == 0) {
      FinishSequence(s, now);
      continue;
    }
    // Poll at least once, so that a zero timeout still reads pending input.
    if (polled && timeoutMs >= 0 && now >= start + timeoutMs) return false;
    PollOnce(s, PollBudget(s, timeoutMs, start, now));
    polled = true;
  }
}
