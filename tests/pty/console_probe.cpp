// A program for the pseudo-terminal tests: draws the test card through the
// terminal backend, then shows the codes of every key read and the pointer
// reports, until 'q'.
//
//   console_probe [--exit-code N] [--runtime-error N] [--no-mouse] [--text UTF8]
//
// 'q' ends with EndProgram(N) (0 by default), or with the run-time error
// stop when --runtime-error is given. --text writes its characters on row
// 23, for the tests of how characters reach the terminal.
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "console/console.h"
#include "console/mouse.h"
#include "console/runtime_error.h"
#include "console/terminal/terminal_backend.h"
#include "format/encoding.h"
#include "test_card.h"

namespace {

struct ProbeOptions {
  int exitCode = 0;
  int runtimeError = 0;
  bool mouse = true;
  std::string text;
};

bool ParseOptions(int argc, char** argv, ProbeOptions& options) {
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    if (std::strcmp(arg, "--exit-code") == 0 && i + 1 < argc) {
      options.exitCode = std::atoi(argv[++i]);
    } else if (std::strcmp(arg, "--runtime-error") == 0 && i + 1 < argc) {
      options.runtimeError = std::atoi(argv[++i]);
    } else if (std::strcmp(arg, "--no-mouse") == 0) {
      options.mouse = false;
    } else if (std::strcmp(arg, "--text") == 0 && i + 1 < argc) {
      options.text = argv[++i];
    } else {
      return false;
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::setlocale(LC_ALL, "");
  ProbeOptions options;
  if (!ParseOptions(argc, argv, options)) {
    std::fprintf(
        stderr,
        "usage: console_probe [--exit-code N] [--runtime-error N] [--no-mouse] [--text UTF8]\n");
    return 2;
  }
  TerminalOptions terminal;
  terminal.mouse = options.mouse;
  std::string error;
  std::unique_ptr<Backend> backend = OpenTerminalBackend(terminal, &error);
  if (!backend) {
    std::fprintf(stderr, "console_probe: %s\n", error.c_str());
    return 1;
  }
  Console con;
  con.backend = backend.get();
  MouseState mouse;
  if (options.mouse) MouseReset(con, mouse);

  DrawTestCard(con);
  if (!options.text.empty()) {
    GotoXY(con, 1, kTextRow);
    TextColor(con, 15);
    Write(con, std::u32string_view(DecodeText(options.text, TextEncoding::Utf8)));
  }
  int keys = 0;
  int left = 0, right = 0;
  PointerReports shown = con.pointer;
  // Blocks only when neither a pointer report nor a key is left to show.
  // KeyPressed takes in every report that has arrived, pointer reports too,
  // so the pointer is looked at after it and before blocking.
  for (;;) {
    const bool keyWaiting = KeyPressed(con);
    const PointerReports& p = con.pointer;
    const bool pointerChanged =
        p.column != shown.column || p.row != shown.row || p.releases[0] || p.releases[1];
    if (pointerChanged) {
      left += p.releases[0];
      right += p.releases[1];
      con.pointer.releases[0] = con.pointer.releases[1] = 0;
      shown = con.pointer;
      ShowPointer(con, p.column, p.row, left, right);
    }
    if (keyWaiting) {
      // Shown as the PC's codes: an extended key as 0 and its scan code.
      const Key key = ReadKeyPress(con);
      std::string codes = std::to_string(key.code);
      if (key.extended) codes = "0 " + codes;
      ShowKeyCodes(con, ++keys, codes);
      if (!key.extended && key.code == 'q') {
        if (options.runtimeError) RuntimeError(con, options.runtimeError, "probe end");
        EndProgram(con, options.exitCode);
      }
    }
    if (!keyWaiting && !pointerChanged) WaitForInput(con, -1);
  }
}
