// Keyboard, pointer reports and pauses: all backend events pass through
// TakeEvent.
#include <csignal>
#include <cstdlib>
#include <utility>

#include "console/console.h"
#include "format/temp_files.h"

void EndBySignal(Console& con, int signal) {
  if (con.onTerminate) {
    auto cleanup = std::move(con.onTerminate);
    con.onTerminate = nullptr;
    cleanup();
  }
  RemoveTempFiles();
  // An end from outside leaves nothing of the screen behind.
  if (con.backend) con.backend->ShutdownCleared();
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

// One line input in progress: the text, what it shows, and whether a
// combining mark may still join the last character.
struct LineEdit {
  Console& con;
  const LineRules& rules;
  LineInput input;
  int used = 0;  // cells the line takes
  // A combining mark belongs to the preceding character (a pasted decomposed
  // é): kept in the answer, though the cell shows the base character alone.
  // After a refused character it is refused too.
  bool markMayFollow = false;
};

// Whether the input now may be a mark on the last character; any input ends
// that chance for the input after it.
bool EndMarkChance(LineEdit& edit) {
  const bool mayFollow = edit.markMayFollow;
  edit.markMayFollow = false;
  return mayFollow;
}

// Removes the last character and its marks from the text and the screen.
void EraseLast(LineEdit& edit) {
  std::u32string& line = edit.input.line;
  while (CharWidth(line.back()) == 0) line.pop_back();
  const int width = CharWidth(line.back());
  line.pop_back();
  edit.used -= width;
  for (int i = 0; i < width; ++i) Write(edit.con, "\b \b");
}

// Adds a printable character where it fits; a zero-width one only as a
// combining mark on a character just taken, and never shown on its own.
void TakeCharacter(LineEdit& edit, char32_t code, bool followsTaken) {
  const int width = CharWidth(code);
  if (width == 0) {
    // Refuse any other zero-width character.
    if (followsTaken && IsCombiningMark(code)) {
      edit.input.line.push_back(code);
      edit.markMayFollow = true;
    }
    return;
  }
  if (edit.used + width > edit.rules.maxColumns) return;
  edit.input.line.push_back(code);
  edit.used += width;
  edit.markMayFollow = true;
  WriteCharacter(edit.con, code);
}

// A name prompt's own keys: an extended key is no character there, and Esc on
// an empty line has nothing to clear. F10 and that Esc give up; any other
// extended key beeps. False when the key is for the line itself.
bool TakeNamePromptKey(LineEdit& edit, const Key& key) {
  if (!key.extended && !(key.code == ascii::kEsc && edit.input.line.empty())) return false;
  if (!key.extended || key.code == scan::kF10) {
    edit.input.gaveUp = true;
  } else {
    WriteChar(edit.con, 7);
  }
  return true;
}

// Backspace erases one character, Esc the whole line; anything else from
// space up is typed.
void EditByKey(LineEdit& edit, const Key& key) {
  const bool followsTaken = EndMarkChance(edit);
  if (!key.extended && key.code == ascii::kBackspace) {
    if (!edit.input.line.empty()) EraseLast(edit);
  } else if (!key.extended && key.code == ascii::kEsc) {
    while (!edit.input.line.empty()) EraseLast(edit);
  } else if (key.code >= 32) {
    // An extended key's scan code counts as the character of its code.
    TakeCharacter(edit, key.code, followsTaken);
  }
}

LineInput ReadLineBy(Console& con, const LineRules& rules, std::u32string_view start) {
  LineEdit edit{.con = con, .rules = rules, .input = {}};
  // The prefilled text is only characters: control codes in it are dropped,
  // not acted on as keys.
  for (const char32_t code : start) {
    const bool followsTaken = EndMarkChance(edit);
    if (code >= 32) TakeCharacter(edit, code, followsTaken);
  }
  for (;;) {
    const Key key = ReadKeyPress(con);
    if (!key.extended && key.code == ascii::kEnter) {
      WriteLn(con);
      break;
    }
    // Before EditByKey: a beeped key is no input, so a mark may still follow.
    if (rules.namePrompt && TakeNamePromptKey(edit, key)) {
      if (edit.input.gaveUp) break;
      continue;
    }
    EditByKey(edit, key);
  }
  return std::move(edit.input);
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
