// Keyboard, pointer reports and pauses: all backend events pass through
// TakeEvent.
#include <csignal>
#include <cstdlib>

#include "console/console.h"
#include "format/temp_files.h"

void EndBySignal(Console& con, int signal) {
  if (con.onTerminate) {
    auto cleanup = std::move(con.onTerminate);
    con.onTerminate = nullptr;
    cleanup();
  }
  RemoveTempFiles();
  if (con.backend) con.backend->Shutdown();
  if (con.exitProcess) {
    con.exitProcess(128 + signal);
  } else {
    // Die of the signal itself, so that the parent's wait status shows it.
    std::signal(signal, SIG_DFL);
    std::raise(signal);
  }
  // _Exit: no atexit handlers, no stdio flush.
  std::_Exit(128 + signal);
}

namespace {

void TakeEvent(Console& con, const InputEvent& event) {
  switch (event.kind) {
    case InputKind::Key:
      con.pendingKeys.push_back(Key{event.code, event.extended});
      break;
    case InputKind::MouseMotion:
      ++con.pointer.reports;
      con.pointer.column = event.column;
      con.pointer.row = event.row;
      break;
    case InputKind::MouseRelease:
      ++con.pointer.reports;
      con.pointer.column = event.column;
      con.pointer.row = event.row;
      if (event.button == 0 || event.button == 1) ++con.pointer.releases[event.button];
      break;
    case InputKind::Watch:
      con.watchReady = true;
      break;
    case InputKind::Terminate:
      EndBySignal(con, event.signal);
  }
}

}  // namespace

void DrainInput(Console& con) {
  if (!con.backend) return;
  InputEvent event;
  while (con.backend->WaitEvent(0, event)) TakeEvent(con, event);
}

bool WaitForInput(Console& con, int timeoutMs) {
  Flush(con);
  if (!con.pendingKeys.empty() || !con.backend) return !con.pendingKeys.empty();
  InputEvent event;
  if (!con.backend->WaitEvent(timeoutMs, event)) return false;
  TakeEvent(con, event);
  DrainInput(con);
  return true;
}

bool KeyPressed(Console& con) {
  Flush(con);
  if (con.pendingKeys.empty()) DrainInput(con);
  return !con.pendingKeys.empty();
}

Key ReadKeyPress(Console& con) {
  while (con.pendingKeys.empty()) WaitForInput(con, -1);
  const Key key = con.pendingKeys.front();
  con.pendingKeys.pop_front();
  return key;
}

// Where a key answers a question or picks from a list, keys queued together
// are one gesture: auto-repeat, a paste, or type-ahead while the program was
// busy (drawing over a slow line, running a dialogue) arrive at once, and
// acting on each would answer questions not yet asked or run past what the
// user sees. The last one is what the user meant, as on the PC, where this
// rule also made an extended key's two codes one key.
Key ReadLastKey(Console& con) {
  Key key = ReadKeyPress(con);
  while (KeyPressed(con)) key = ReadKeyPress(con);
  return key;
}

void DiscardKeys(Console& con) {
  while (KeyPressed(con)) con.pendingKeys.clear();
}

void DiscardTypedAhead(Console& con) {
  Flush(con);
  if (con.backend) con.backend->DiscardTypedAhead();
  con.pendingKeys.clear();
  con.pointer.releases[0] = con.pointer.releases[1] = 0;
}

namespace {

// How a line input takes what is not a character.
struct LineRules {
  int maxColumns = 126;
  // An extended key beeps and gives up on F10 (and Esc on an empty line
  // gives up), instead of typing the character of its scan code.
  bool namePrompt = false;
};

LineInput ReadLineBy(Console& con, const LineRules& rules, std::u32string_view start) {
  LineInput input;
  std::u32string& line = input.line;
  int used = 0;  // cells the line takes
  // A combining mark belongs to the preceding character (a pasted decomposed
  // é): kept in the answer, though the cell shows the base character alone.
  // After a refused character it is refused too.
  bool markMayFollow = false;
  // Removes the last character and its marks from the text and the screen.
  auto eraseLast = [&] {
    while (CharWidth(line.back()) == 0) line.pop_back();
    const int width = CharWidth(line.back());
    line.pop_back();
    used -= width;
    for (int i = 0; i < width; ++i) Write(con, "\b \b");
  };
  auto take = [&](char32_t code, bool followsTaken) {
    const int width = CharWidth(code);
    if (width == 0) {
      // Refuse any other zero-width character.
      if (followsTaken && IsCombiningMark(code)) {
        line.push_back(code);
        markMayFollow = true;
      }
      return;
    }
    if (used + width > rules.maxColumns) return;
    line.push_back(code);
    used += width;
    markMayFollow = true;
    WriteCharacter(con, code);
  };
  for (const char32_t code : start) {
    const bool followsTaken = markMayFollow;
    markMayFollow = false;
    if (code >= 32) take(code, followsTaken);
  }
  for (;;) {
    const Key key = ReadKeyPress(con);
    const char32_t code = key.code;
    if (!key.extended && code == ascii::kEnter) {
      WriteLn(con);
      return input;
    }
    if (rules.namePrompt && (key.extended || (code == ascii::kEsc && line.empty()))) {
      if (!key.extended || code == scan::kF10) {
        input.gaveUp = true;
        return input;
      }
      WriteChar(con, 7);
      continue;
    }
    const bool followsTaken = markMayFollow;
    markMayFollow = false;
    if (!key.extended && code == ascii::kBackspace) {
      if (!line.empty()) eraseLast();
    } else if (!key.extended && code == ascii::kEsc) {
      while (!line.empty()) eraseLast();
    } else if (code >= 32) {
      // An extended key's scan code counts as the character of its code.
      take(code, followsTaken);
    }
  }
}

}  // namespace

std::u32string ReadLine(Console& con, int maxColumns) {
  return ReadLineBy(con, LineRules{.maxColumns = maxColumns}, {}).line;
}

LineInput ReadNameLine(Console& con, int maxColumns, std::u32string_view start) {
  return ReadLineBy(con, LineRules{.maxColumns = maxColumns, .namePrompt = true}, start);
}

void Delay(Console& con, int milliseconds) {
  Flush(con);
  if (!con.backend) return;
  const std::int64_t end = con.backend->MonotonicMs() + milliseconds;
  for (;;) {
    const std::int64_t left = end - con.backend->MonotonicMs();
    if (left <= 0) return;
    InputEvent event;
    if (con.backend->WaitEvent(static_cast<int>(left), event)) TakeEvent(con, event);
  }
}

void EndProgram(Console& con, int code) {
  Flush(con);
  RemoveTempFiles();
  if (con.backend) con.backend->Shutdown();
  if (con.exitProcess) con.exitProcess(code);
  std::exit(code);
}
