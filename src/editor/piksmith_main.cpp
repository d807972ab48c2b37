// piksmith: the editor for menu definition files, on the terminal.
#include <clocale>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "console/runtime_error.h"
#include "console/standard_output.h"
#include "console/terminal/terminal_backend.h"
#include "editor/editor.h"
#include "editor/run_editor.h"

namespace {

int PrintHelp() {
  return PrintAndFinish(
      "piksmith",
      "Usage: piksmith [FILE]\n"
      "Edit the menu definition file FILE (\".MDF\" is added when the name does not\n"
      "end in it). Without FILE, or when FILE does not exist, the editor asks for a\n"
      "name and offers to create a new file from a template.\n"
      "\n"
      "      --help     display this help and exit\n"
      "      --version  output version information and exit\n"
      "\n"
      "See piksmith(1) and, for the definition file, qikpik(5).\n");
}

}  // namespace

int main(int argc, char** argv) {
  // Only LC_CTYPE, which the program uses (widths, encodings).
  std::setlocale(LC_CTYPE, "");
  if (argc > 1 && std::strcmp(argv[1], "--help") == 0) {
    return PrintHelp();
  }
  if (argc > 1 && std::strcmp(argv[1], "--version") == 0) {
    return PrintAndFinish("piksmith", VersionText("piksmith", PIKSMITH_VERSION));
  }
  // The first argument is the file; any further ones are ignored.
  const std::string fileArgument = argc > 1 ? argv[1] : "";

  std::string error;
  // The terminal is standard input and output.
  TerminalOptions options;
  options.mouse = false;
  std::unique_ptr<Backend> backend = OpenTerminalBackend(options, &error);
  if (!backend) {
    std::fprintf(stderr, "piksmith: %s\n", error.c_str());
    return 1;
  }

  Console con;
  con.backend = backend.get();
  StopOnOutOfMemory(con);
  Editor editor{.con = con};
  RunEditor(editor, argc > 1 ? &fileArgument : nullptr);
}
