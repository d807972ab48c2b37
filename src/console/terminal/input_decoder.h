// Decodes terminal input bytes into PC key codes and mouse events. A pure
// state machine: the caller feeds bytes and reports elapsed time from its own
// clock, so a lone Esc is distinguished from an escape sequence without a
// clock here.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "console/backend.h"

// Escape timeout: how long a partial sequence waits for its next byte before
// it is settled (a lone Esc becomes the Esc key).
constexpr int kEscapeTimeoutMs = 25;

// Mouse coordinates are terminal cells, clamped to 1..this.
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
  bool intermediate = false;  // an intermediate byte came: no key we decode has one
  std::uint8_t x10[3] = {};
  std::uint8_t x10Length = 0;
  char32_t utf8 = 0;
  std::uint8_t utf8Left = 0;
  std::uint8_t utf8Length = 0;
  // The button held down: an X10 release report does not say which one.
  int heldButton = -1;
  // Single-byte locale: the character of each byte 80h-FFh (0 for none).
  // Null: input above 7Fh is UTF-8.
  const char32_t* highHalf = nullptr;
  // Deadline (ms, caller's clock) at which a partial sequence is settled.
  std::int64_t settleAtMs = 0;
};

// Feeds bytes; finished events are appended to `out`.
void DecoderFeed(InputDecoder& decoder, std::uint8_t byte, std::vector<InputEvent>& out);
void DecoderFeed(InputDecoder& decoder, std::span<const std::uint8_t> bytes,
                 std::vector<InputEvent>& out);

// The escape timeout expired: settle the partial sequence. A lone Esc becomes
// the Esc key, ESC O becomes Alt+O; any other partial sequence is dropped.
void DecoderTimeout(InputDecoder& decoder, std::vector<InputEvent>& out);

// True while the decoder holds a partial sequence that a timeout would settle.
bool DecoderPending(const InputDecoder& decoder);

// DecoderFeed for bytes read at `nowMs` on the caller's monotonic clock (ms);
// a partial sequence then waits kEscapeTimeoutMs for its next byte.
void DecoderFeedAt(InputDecoder& decoder, std::span<const std::uint8_t> bytes, std::int64_t nowMs,
                   std::vector<InputEvent>& out);
// Time left at `nowMs` before a partial sequence is settled: 0 when it is
// due, -1 when nothing is pending.
std::int64_t DecoderWaitMs(const InputDecoder& decoder, std::int64_t nowMs);
// No input until `nowMs`: settles a partial sequence whose timeout expired.
void DecoderTick(InputDecoder& decoder, std::int64_t nowMs, std::vector<InputEvent>& out);
