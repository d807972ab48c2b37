// Scripted keys for runs of the editor's key loop: K('a') or K(ascii::kEnter)
// an ordinary key, X(scan::kUp) an extended key; a run ends when the script
// does.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "console/console.h"
#include "editor/key_loop.h"
#include "line_list_fixture.h"

inline constexpr int kScriptEnded = 128 + 1;  // the headless console's SIGHUP

inline Key K(char c) {
  return {static_cast<std::uint8_t>(c), false};
}
inline Key K(char32_t code) {
  return {code, false};
}
inline Key X(std::uint8_t scanCode) {
  return {scanCode, true};
}

inline void Push(ListScreen& s, const std::vector<Key>& keys) {
  for (const Key& k : keys) {
    if (k.extended) {
      s.h.backend.PushExtended(static_cast<std::uint8_t>(k.code));
    } else {
      s.h.backend.PushKey(k.code);
    }
  }
}

inline void RunLoop(ListScreen& s) {
  EXPECT_EQ(ExpectProgramExit([&] { EditorKeyLoop(s.editor); }), kScriptEnded);
}
