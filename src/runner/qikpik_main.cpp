// qikpik: shows a menu definition file and writes the chosen commands into
// "{TEMP}.BAT" for the menu script to run.
#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "console/command_line.h"
#include "console/console.h"
#include "console/runtime_error.h"
#include "console/standard_output.h"
#include "console/terminal/terminal_backend.h"
#include "format/check/check.h"
#include "format/text/untrusted_text.h"
#include "platform/program_path.h"
#include "platform/terminal_stop.h"
#include "runner/command_batch.h"
#include "runner/main_loop.h"
#include "runner/qikpik_options.h"
#include "runner/restriction.h"
#include "runner/runner.h"

namespace {

int PrintHelp() {
  return PrintAndFinish(
      "qikpik",
      "Usage: qikpik [OPTION]... [FILE]\n"
      "Show the menu definition file FILE (default QikPik.MDF; \".MDF\" is added\n"
      "when the name does not end in .MDF or .mdf) and write the commands of the\n"
      "chosen selection into {TEMP}.BAT in the current directory.\n"
      "Run it through the menu script, which runs those commands and starts the\n"
      "menu again.\n"
      "\n"
      "Keys: arrows, PgUp, PgDn, Home, End move; Enter or a selection's bold letter\n"
      "chooses; F1 help, F2 edit the file, F3 information, F4 blank the screen;\n"
      "Esc or F10 quits.\n"
      "\n"
      "      --batch-dir=DIR  write {TEMP}.BAT in DIR instead of the current directory\n"
      "      --check FILE...  report what the menu would drop, cut or ignore in each\n"
      "                       FILE, one line each, and exit: 0 clean, 1 warnings,\n"
      "                       2 errors; the terminal is not used\n"
      "  -q                   with --check: print nothing, only set the exit status\n"
      "      --restricted[=DIR]  for a login shell: refuse F2 (the editor), Ctrl-Z,\n"
      "                       and every definition file outside DIR (default: the\n"
      "                       directory FILE lies in, which --batch-dir then also\n"
      "                       gets as {TEMP}.DIR, for the rounds after)\n"
      "      --help           display this help and exit\n"
      "      --version        output version information and exit\n"
      "      --               end the options: a FILE that begins with '-' follows it\n"
      "\n"
      "A long option may be cut to any beginning that names it alone (--vers), and\n"
      "options may follow FILE. A wrong command line exits with status 2.\n"
      "\n"
      "See qikpik(1) and, for the definition file, qikpik(5).\n");
}

// The directory of the running executable, where the editor is looked for.
std::string ProgramDirectory(const char* argv0) {
  std::string path = RunningProgramPath();
  if (path.empty() && argv0) path = argv0;
  const std::size_t slash = path.rfind('/');
  // Unknown: no editor rather than one found in the current directory.
  if (slash == std::string::npos) return "";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// Reports a bad command line the GNU way, with a pointer to --help, before
// the terminal is set up.
int UsageError(const std::string& message) {
  std::fprintf(stderr, "qikpik: %s\n%s\n", StreamText(message).c_str(),
               TryHelpLine("qikpik").c_str());
  return 2;
}

// A directory an option names that cannot be used: the command line was
// well formed, so there is no pointer to --help.
int RefusedDirectory(const std::string& message) {
  std::fprintf(stderr, "qikpik: %s\n", message.c_str());
  return 2;
}

// --check: checks each file in turn; returns the worst status.
int CheckFiles(const std::vector<std::string>& names, bool quiet) {
  int status = 0;
  std::string report;
  // Copy each name: the check applies the name rule to it, and the report
  // names the file actually read.
  for (std::string name : names) {
    const std::vector<Diagnostic> diagnostics = CheckDefinitionFile(name);
    status = std::max(status, CheckStatus(diagnostics));
    if (quiet) continue;
    for (const Diagnostic& d : diagnostics) report += FormatDiagnostic(name, d) + "\n";
  }
  // A report that could not be written is an error, never "clean" or
  // "warnings only" with nothing printed.
  if (!report.empty() && PrintAndFinish("qikpik", report) != 0) return 2;
  return status;
}

// Start-up's result: the allowed directory resolved with realpath, and the
// open terminal backend.
struct StartedUp {
  std::string allowedDirectory;
  std::unique_ptr<Backend> backend;
};

// Validates the directories in the options, then opens the terminal, so a
// bad option is reported before the terminal is touched. Returns 0, or the
// exit code when the program cannot run.
int StartUp(const QikpikOptions& options, StartedUp& started) {
  if (std::string reason;
      options.batchDirectory && !CheckBatchDirectory(*options.batchDirectory, &reason)) {
    return RefusedDirectory("cannot write {TEMP}.BAT in '" + StreamText(*options.batchDirectory) +
                            "': " + reason);
  }

  // Resolve once, so that changing a symbolic link or ".." in DIR later
  // cannot move the restriction.
  if (options.restrictedTo) {
    if (const int err = RealDirectory(*options.restrictedTo, started.allowedDirectory)) {
      return RefusedDirectory("cannot keep the menu to '" + StreamText(*options.restrictedTo) +
                              "': " + std::strerror(err));
    }
  }

  // Ctrl-Z on a restricted menu would hand the terminal to the shell that
  // started it; the backend never suspends a program started with SIGTSTP
  // ignored.
  if (options.restricted) IgnoreTerminalStop();

  std::string error;
  TerminalOptions terminal;
  terminal.mouse = true;
  started.backend = OpenTerminalBackend(terminal, &error);
  if (!started.backend) {
    std::fprintf(stderr, "qikpik: %s\n", error.c_str());
    return 1;
  }
  return 0;
}

// Runs the menu on the terminal; never returns.
[[noreturn]] void Run(const QikpikOptions& options, StartedUp& started, const char* argv0) {
  Console con;
  con.backend = started.backend.get();
  StopOnOutOfMemory(con);
  Runner runner{con};
  runner.programDirectory = ProgramDirectory(argv0);
  runner.batchDirectory = options.batchDirectory.value_or("");
  runner.restricted = options.restricted;
  runner.allowedDirectory = started.allowedDirectory;
  const int code = RunRunner(runner, options.file ? &*options.file : nullptr);
  EndProgram(con, code);
}

}  // namespace

int main(int argc, char** argv) {
  // Only LC_CTYPE: character widths and encodings follow the locale.
  std::setlocale(LC_CTYPE, "");

  const QikpikOptions options = ReadQikpikOptions(argc, argv);
  switch (options.action) {
    case QikpikOptions::Action::Help:
      return PrintHelp();
    case QikpikOptions::Action::Version:
      return PrintAndFinish("qikpik", VersionText("qikpik", QIKPIK_VERSION));
    case QikpikOptions::Action::UsageError:
      return UsageError(options.error);
    case QikpikOptions::Action::Check:
      return CheckFiles(options.checkFiles, options.quiet);
    case QikpikOptions::Action::Run:
      break;
  }
  StartedUp started;
  if (const int refused = StartUp(options, started)) return refused;
  Run(options, started, argc > 0 ? argv[0] : nullptr);
}
