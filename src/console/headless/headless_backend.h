// A backend without a terminal, for tests: input and clock come from a
// script, and the screen is kept as cells to read back. Time is virtual: a
// wait that no scripted event ends advances the clock instead of sleeping.
#pragma once

#include <cstdint>
#include <deque>
#include <string_view>

#include "console/backend.h"

class HeadlessBackend : public Backend {
 public:
  explicit HeadlessBackend(bool color = true, bool mouse = false);

  // --- the script ---------------------------------------------------------
  // Every scripted event is due gapMs after the one before it (or after now,
  // whichever is later). A gap of 0 makes it arrive together with the last.
  void Push(const InputEvent& event, std::int64_t gapMs = kDefaultGapMs);
  void PushKey(char32_t code, std::int64_t gapMs = kDefaultGapMs);
  void PushExtended(std::uint8_t scanCode, std::int64_t gapMs = kDefaultGapMs);
  // Each byte as a key (for ASCII), or each character.
  void PushText(std::string_view text, std::int64_t gapMs = kDefaultGapMs);
  void PushText(std::u32string_view text, std::int64_t gapMs = kDefaultGapMs);
  void PushMouseMove(int column, int row, std::int64_t gapMs = kDefaultGapMs);
  void PushMouseRelease(int button, int column, int row, std::int64_t gapMs = kDefaultGapMs);
  void PushTerminate(int signal, std::int64_t gapMs = kDefaultGapMs);
  // The watched descriptor became readable (the test has written to it).
  void PushWatch(std::int64_t gapMs = kDefaultGapMs);
  // Leaves a quiet stretch before the next scripted event.
  void PushIdle(std::int64_t ms);
  bool ScriptDone() const { return script_.empty(); }

  // The wall-clock time at the current virtual instant.
  void SetClock(const LocalTime& time);
  void Advance(std::int64_t ms) { nowMs_ += ms; }

  // --- what the program did -----------------------------------------------
  const ScreenBuffer& screen() const { return screen_; }
  const CursorView& cursor() const { return cursor_; }
  int bells() const { return bells_; }
  int presents() const { return presents_; }
  bool shutDown() const { return shutDown_; }
  // The terminal was restored with the screen cleared (ShutdownCleared).
  bool cleared() const { return cleared_; }
  bool mouseReporting() const { return mouseReporting_; }
  // The descriptor last given to WatchFd (-1: none).
  int watchedFd() const { return watchedFd_; }

  void SetColor(bool color) { color_ = color; }

  // --- Backend --------------------------------------------------------------
  void Present(const ScreenBuffer& screen, const CursorView& cursor) override;
  void Bell() override { ++bells_; }
  bool ColorDisplay() override { return color_; }
  bool MousePresent() override { return mouse_; }
  void SetMouseReporting(bool on) override { mouseReporting_ = on; }
  bool WaitEvent(int timeoutMs, InputEvent& event) override;
  void WatchFd(int fd) override { watchedFd_ = fd; }
  // Drops scripted keys and mouse events due by now: those a test pushes
  // with a gap of 0 before the program starts are type-ahead. Signals and
  // watch reports stay.
  void DiscardTypedAhead() override;
  int discards() const { return discards_; }
  LocalTime Now() override;
  std::int64_t MonotonicMs() override { return nowMs_; }
  void Suspend() override {}
  void Resume() override {}
  // A real child (a stand-in editor in tests); signals are never forwarded.
  int StartChild(const std::string& path, const std::vector<std::string>& args) override;
  int WaitForChild(int pid) override;
  void Shutdown() override { shutDown_ = true; }
  void ShutdownCleared() override {
    if (!shutDown_) cleared_ = true;
    shutDown_ = true;
  }

  static constexpr std::int64_t kDefaultGapMs = 10;

 private:
  struct Scripted {
    InputEvent event;
    std::int64_t dueMs;
  };
  std::deque<Scripted> script_;
  std::int64_t lastDueMs_ = 0;
  std::int64_t nowMs_ = 0;
  long long clockBase_ = 0;  // ms since the epoch (as UTC) at virtual instant 0
  ScreenBuffer screen_{};
  CursorView cursor_{};
  bool color_;
  bool mouse_;
  bool mouseReporting_ = false;
  bool shutDown_ = false;
  bool cleared_ = false;
  int watchedFd_ = -1;
  int bells_ = 0;
  int presents_ = 0;
  int discards_ = 0;
};
