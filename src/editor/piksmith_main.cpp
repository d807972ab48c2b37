// piksmith: the editor for menu definition files, on the terminal.
#include <clocale>
#include <cstdio>
#include <memory>
#include <string>

#include "console/command_line.h"
#include "console/runtime_error.h"
#include "console/standard_output.h"
#include "console/terminal/terminal_backend.h"
#include "editor/editor.h"
#include "editor/piksmith_options.h"
#include "editor/run_editor.h"
#include "format/text/untrusted_text.h"

namespace {

// Returns PrintAndFinish's result, which main passes on as the exit status.
int PrintHelp() {
  return PrintAndFinish(
      "piksmith",
      "Usage: piksmith [OPTION]... [FILE]\n"
      "Edit the menu definition file FILE (\".MDF\" is added when the name does not\n"
      "end in it). Without FILE the editor asks for a name; a FILE that does not\n"
      "exist is offered for creation from a template, by its name, at once.\n"
      "\n"
      "      --help     display this help and exit\n"
      "      --version  output version information and exit\n"
      "      --         end the options: a FILE that begins with '-' follows it\n"
      "\n"
      "A long option may be cut to any beginning that names it alone (--vers), and\n"
      "options may follow FILE. A wrong command line exits with status 2.\n"
      "\n"
      "See piksmith(1) and, for the definition file, qikpik(5).\n");
}

}  // namespace

// Settles the command line before touching the terminal: help, version and usage errors return
// from inside the switch, and only Edit goes on to open the backend and run the editor.
int main(int argc, char** argv) {
  // Only LC_CTYPE, which the program uses (widths, encodings).
  std::setlocale(LC_CTYPE, "");
  const PiksmithOptions command = ReadPiksmithOptions(argc, argv);
  switch (command.action) {
    case PiksmithOptions::Action::Help:
      return PrintHelp();
    case PiksmithOptions::Action::Version:
      return PrintAndFinish("piksmith", VersionText("piksmith", PIKSMITH_VERSION));
    case PiksmithOptions::Action::UsageError:
      // Reported as GNU tools do, before the terminal is set up.
      std::fprintf(stderr, "piksmith: %s\n%s\n", StreamText(command.error).c_str(),
                   TryHelpLine("piksmith").c_str());
      // Status 2 marks a wrong command line, apart from the 1 below for a terminal that cannot be
      // opened.
      return 2;
    case PiksmithOptions::Action::Edit:
      break;
  }

  std::string error;
  // The terminal is standard input and output.
  TerminalOptions options;
  options.mouse = false;
  std::unique_ptr<Backend> backend = OpenTerminalBackend(options, &error);
  // A null backend means opening failed, with the reason in error; no Console or Editor exists
  // yet.
  if (!backend) {
    std::fprintf(stderr, "piksmith: %s\n", error.c_str());
    return 1;
  }

  Console con;
  // A borrowed pointer: the unique_ptr keeps ownership, and being declared before con it outlives
  // it.
  con.backend = backend.get();
  StopOnOutOfMemory(con);
  Editor editor{.con = con};
  // Null tells RunEditor that no FILE was named; otherwise the pointer reaches into command, which
  // must stay alive for the whole run. RunEditor does not return, so no exit status follows.
  RunEditor(editor, command.file ? &*command.file : nullptr);
}
