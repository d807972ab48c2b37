/*
 * Plays a scripted input queue against a virtual clock, so waits and timeouts pass without real
 * sleeping. The Push methods stamp each event with a due time, counted from the one before it.
 * WaitEvent hands events out in that order and is what moves the clock; Now and DiscardTypedAhead
 * read the same clock. Present only keeps a copy of the last screen and cursor and counts the
 * calls.
 */
#include "console/headless/headless_backend.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <ctime>

#include "console/local_time.h"
#include "platform/child_process.h"

HeadlessBackend::HeadlessBackend(bool color, bool mouse) : color_(color), mouse_(mouse) {
  SetClock(LocalTime{});
}

void HeadlessBackend::Push(const InputEvent& event, std::int64_t gapMs) {
  // With the queue empty the clock may have run past the last due time, so the later of the two
  // counts: at 500, with the last due at 200, a gap of 50 gives 550.
  std::int64_t base = script_.empty() ? std::max(lastDueMs_, nowMs_) : lastDueMs_;
  lastDueMs_ = base + gapMs;
  script_.push_back(Scripted{event, lastDueMs_});
}

void HeadlessBackend::PushKey(char32_t code, std::int64_t gapMs) {
  InputEvent e;
  e.kind = InputKind::Key;
  e.code = code;
  Push(e, gapMs);
}

void HeadlessBackend::PushExtended(std::uint8_t scanCode, std::int64_t gapMs) {
  InputEvent e;
  e.kind = InputKind::Key;
  e.code = scanCode;
  e.extended = true;
  Push(e, gapMs);
}

void HeadlessBackend::PushText(std::string_view text, std::int64_t gapMs) {
  // The cast keeps bytes from 80h up from turning negative and widening into huge codes.
  for (char c : text) PushKey(static_cast<std::uint8_t>(c), gapMs);
}

void HeadlessBackend::PushText(std::u32string_view text, std::int64_t gapMs) {
  for (char32_t c : text) PushKey(c, gapMs);
}

void HeadlessBackend::PushMouseMove(int column, int row, std::int64_t gapMs) {
  InputEvent e;
  e.kind = InputKind::MouseMotion;
  e.column = column;
  e.row = row;
  Push(e, gapMs);
}

void HeadlessBackend::PushMouseRelease(int button, int column, int row, std::int64_t gapMs) {
  InputEvent e;
  e.kind = InputKind::MouseRelease;
  e.button = button;
  e.column = column;
  e.row = row;
  Push(e, gapMs);
}

void HeadlessBackend::PushTerminate(int signal, std::int64_t gapMs) {
  InputEvent e;
  e.kind = InputKind::Terminate;
  e.signal = signal;
  Push(e, gapMs);
}

void HeadlessBackend::PushWatch(std::int64_t gapMs) {
  InputEvent e;
  e.kind = InputKind::Watch;
  Push(e, gapMs);
}

void HeadlessBackend::PushIdle(std::int64_t ms) {
  // Queues nothing; the next event pushed is due that much later.
  lastDueMs_ = std::max(lastDueMs_, nowMs_) + ms;
}

int HeadlessBackend::StartChild(const std::string& path, const std::vector<std::string>& args) {
  return StartForegroundChild(path, args);
}

int HeadlessBackend::WaitForChild(int pid) {
  ReapChild(pid);
  EndForegroundChild();
  return 0;
}

void HeadlessBackend::Present(const ScreenBuffer& screen, const CursorView& cursor) {
  screen_ = screen;
  cursor_ = cursor;
  ++presents_;
}

bool HeadlessBackend::WaitEvent(int timeoutMs, InputEvent& event) {
  if (script_.empty()) {
    if (timeoutMs < 0) {
      // Script exhausted: behave like a terminal that hung up.
      event = InputEvent{};
      event.kind = InputKind::Terminate;
      event.signal = SIGHUP;
      return true;
    }
    nowMs_ += timeoutMs;
    return false;
  }
  const Scripted& next = script_.front();
  // An event due exactly at the deadline is still delivered: at 100, a timeout of 20 reaches one
  // due at 120, while 10 moves the clock to 110 and returns false.
  if (timeoutMs >= 0 && next.dueMs > nowMs_ + timeoutMs) {
    nowMs_ += timeoutMs;
    return false;
  }
  if (next.dueMs > nowMs_) nowMs_ = next.dueMs;
  event = next.event;
  script_.pop_front();
  return true;
}

void HeadlessBackend::DiscardTypedAhead() {
  ++discards_;
  std::erase_if(script_, [this](const Scripted& s) {
    const InputKind kind = s.event.kind;
    // Events due later stay queued, as do terminate and watch events already due.
    return s.dueMs <= nowMs_ && kind != InputKind::Terminate && kind != InputKind::Watch;
  });
}

void HeadlessBackend::SetClock(const LocalTime& time) {
  std::tm tm = TmFromLocalTime(time);
  // timegm here and gmtime_r in Now are inverses, so the host's time zone never shifts the clock.
  const long long seconds = static_cast<long long>(timegm(&tm));
  // Map virtual instant nowMs_ (plus the hundredths) to that wall time.
  clockBase_ = seconds * 1000 + time.hundredths * 10 - nowMs_;
}

LocalTime HeadlessBackend::Now() {
  const long long ms = clockBase_ + nowMs_;
  const std::time_t seconds = static_cast<std::time_t>(ms / 1000);
  std::tm tm{};
  gmtime_r(&seconds, &tm);
  return LocalTimeFromTm(tm, static_cast<int>((ms % 1000) / 10));
}
