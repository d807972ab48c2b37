// The terminal input decoder fed in pieces the input chooses, with the
// escape timeout between them: only keys and mouse reports come out, keys are
// known scan codes or characters (never a surrogate or a C1 control), mouse
// cells lie within the reports' range, and a timeout always settles what is
// half read. Fed whole or a byte at a time, the same bytes give the same
// events: a read may cut a UTF-8 character anywhere.
#include <algorithm>
#include <cstdint>
#include <set>
#include <span>
#include <vector>

#include "console/terminal/input_decoder.h"
#include "memory_file.h"

namespace {

// Every scan code the decoder may give for an extended key.
const std::set<std::uint8_t>& KnownScanCodes() {
  static const std::set<std::uint8_t> codes = [] {
    std::set<std::uint8_t> c{72, 80, 75, 77, 71, 79, 73, 81, 82, 83, 133, 134, 15, 3};
    for (std::uint8_t f = 59; f <= 68; ++f) c.insert(f);    // F1-F10
    for (std::uint8_t a = 16; a <= 50; ++a) c.insert(a);    // Alt+letter rows
    for (std::uint8_t d = 120; d <= 129; ++d) c.insert(d);  // Alt+digit
    return c;
  }();
  return codes;
}

void CheckEvents(const std::vector<InputEvent>& events) {
  for (const InputEvent& e : events) {
    switch (e.kind) {
      case InputKind::Key:
        if (e.extended) {
          FUZZ_CHECK(KnownScanCodes().count(static_cast<std::uint8_t>(e.code)) == 1);
          FUZZ_CHECK(e.code < 0x100);
        } else {
          FUZZ_CHECK(e.code < 0x110000);
          FUZZ_CHECK(!(e.code >= 0xD800 && e.code <= 0xDFFF));
          FUZZ_CHECK(!(e.code >= 0x80 && e.code < 0xA0));
        }
        break;
      case InputKind::MouseMotion:
      case InputKind::MouseRelease:
        FUZZ_CHECK(e.column >= 1 && e.column <= kMaxMouseCoordinate);
        FUZZ_CHECK(e.row >= 1 && e.row <= kMaxMouseCoordinate);
        FUZZ_CHECK(e.button == 0 || e.button == 1);
        break;
      default:
        FUZZ_CHECK(!"an event of no known kind");
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Pieces: one length byte, then that many bytes to feed; a timeout comes
  // after a piece whose length byte has its top bit set.
  InputDecoder decoder;
  std::vector<InputEvent> events;
  std::size_t pos = 0;
  while (pos < size) {
    const std::uint8_t head = data[pos++];
    const std::size_t length = std::min<std::size_t>(head & 0x7F, size - pos);
    DecoderFeed(decoder, std::span<const std::uint8_t>(data + pos, length), events);
    pos += length;
    if (head & 0x80) {
      DecoderTimeout(decoder, events);
      FUZZ_CHECK(!DecoderPending(decoder));
    }
    CheckEvents(events);
    events.clear();
  }
  DecoderTimeout(decoder, events);
  FUZZ_CHECK(!DecoderPending(decoder));
  CheckEvents(events);

  // The whole input at once and a byte at a time, with no pause between.
  InputDecoder whole, single;
  std::vector<InputEvent> all, oneByOne;
  DecoderFeed(whole, std::span<const std::uint8_t>(data, size), all);
  for (std::size_t i = 0; i < size; ++i) DecoderFeed(single, data[i], oneByOne);
  FUZZ_CHECK(all.size() == oneByOne.size());
  for (std::size_t i = 0; i < all.size(); ++i) {
    FUZZ_CHECK(all[i].kind == oneByOne[i].kind && all[i].code == oneByOne[i].code &&
               all[i].extended == oneByOne[i].extended && all[i].column == oneByOne[i].column &&
               all[i].row == oneByOne[i].row && all[i].button == oneByOne[i].button);
  }
  return 0;
}
