// Turns the bytes a terminal sends into PC key codes and mouse reports. A
// pure state machine: it is fed bytes and told when time has passed without
// more, so a lone Esc and an escape sequence are told apart without a clock;
// the times it is given are the caller's clock readings.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "console/backend.h"

// How long a started escape sequence may wait for its next byte before what
// has arrived is settled (a lone Esc becomes the Esc key).
constexpr int kEscapeTimeoutMs = 25;

// Mouse reports are given in terminal cells, 1 to this at most.
constexpr int kMaxMouseCoordinate = 9999;

enum class DecoderState : std::uint8_t {
  Ground,
  Escape,    // after ESC
  Csi,       // after ESC [
  Ss3,       // after ESC O
  LinuxFn,   // after ESC [ [ (Linux console F1-F5)
  X10Mouse,  // after ESC [ M, three raw bytes follow
  Utf8,      // inside a multi-byte character
};

struct InputDecoder {
  DecoderState state = DecoderState::Ground;
  // Parameter bytes of the sequence being read (CSI, SS3 or mouse).
  char params[32] = {};
  std::uint8_t paramLength = 0;
  bool overflow = false;      // more parameter bytes than fit: the sequence is dropped
  bool intermediate = false;  // an intermediate byte came: no key of ours has one
  std::uint8_t x10[3] = {};
  std::uint8_t x10Length = 0;
  char32_t utf8 = 0;
  std::uint8_t utf8Left = 0;
  std::uint8_t utf8Length = 0;
  // The button held down, for X10 reports whose release does not say which.
  int heldButton = -1;
  // Bytes 80h-FFh in a single-byte locale: the character of each (0 for
  // none). Null: bytes above 7Fh are UTF-8.
  const char32_t* highHalf = nullptr;
  // While a sequence is partial: the clock reading (ms) at which it is settled.
  std::int64_t settleAtMs = 0;
};

// Feeds bytes; finished events are appended to `out`.
void DecoderFeed(InputDecoder& decoder, std::uint8_t byte, std::vector<InputEvent>& out);
void DecoderFeed(InputDecoder& decoder, std::span<const std::uint8_t> bytes,
                 std::vector<InputEvent>& out);

// No byte came for kEscapeTimeoutMs: whatever is half read is settled. A lone
// Esc becomes the Esc key, ESC O becomes Alt+O; any other partial sequence
// is dropped.
void DecoderTimeout(InputDecoder& decoder, std::vector<InputEvent>& out);

// True while the decoder holds a partial sequence that a timeout would settle.
bool DecoderPending(const InputDecoder& decoder);

// The same on a clock the caller reads (ms, never going back): bytes that
// arrived at `nowMs`, after which a partial sequence waits kEscapeTimeoutMs
// for its next byte.
void DecoderFeedAt(InputDecoder& decoder, std::span<const std::uint8_t> bytes, std::int64_t nowMs,
                   std::vector<InputEvent>& out);
// Time left at `nowMs` before a partial sequence is settled: 0 when it is
// due, -1 when nothing is pending.
std::int64_t DecoderWaitMs(const InputDecoder& decoder, std::int64_t nowMs);
// No byte came up to `nowMs`: a partial sequence whose wait is over is settled.
void DecoderTick(InputDecoder& decoder, std::int64_t nowMs, std::vector<InputEvent>& out);
