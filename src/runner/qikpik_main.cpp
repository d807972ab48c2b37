// qikpik: shows a menu definition file and writes the chosen commands into
// "{TEMP}.BAT" for the menu script to run.
#include <unistd.h>

#include <algorithm>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "console/runtime_error.h"
#include "console/standard_output.h"
#include "console/terminal/terminal_backend.h"
#include "console/untrusted_text.h"
#include "runner/check.h"
#include "runner/command_batch.h"
#include "runner/main_loop.h"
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
      "\n"
      "See qikpik(1) and, for the definition file, qikpik(5).\n");
}

// The directory of the running executable, where the editor is looked for.
std::string ProgramDirectory(const char* argv0) {
  std::string path;
  char buffer[4096];
  const ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (length > 0) {
    path.assign(buffer, static_cast<std::size_t>(length));
  } else if (argv0) {
    path = argv0;
  }
  const std::size_t slash = path.rfind('/');
  // Unknown: then there is no editor, rather than one from the current directory.
  if (slash == std::string::npos) return "";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// A wrong command line, told before the terminal is touched.
int UsageError(const std::string& message) {
  std::fprintf(stderr, "qikpik: %s\n", message.c_str());
  return 2;
}

// --check: every file in turn; the worst status of them all.
int CheckFiles(char** names, int count, bool quiet) {
  int status = 0;
  std::string report;
  for (int i = 0; i < count; ++i) {
    std::string name = names[i];
    const std::vector<Diagnostic> diagnostics = CheckDefinitionFile(name);
    status = std::max(status, CheckStatus(diagnostics));
    if (quiet) continue;
    for (const Diagnostic& d : diagnostics) report += FormatDiagnostic(name, d) + "\n";
  }
  // A report that could not be written is an error, never "clean" or
  // "warnings only" with nothing to show for them.
  if (!report.empty() && PrintAndFinish("qikpik", report) != 0) return 2;
  return status;
}

constexpr std::string_view kBatchDirOption = "--batch-dir";
constexpr std::string_view kBatchDirWithValue = "--batch-dir=";
constexpr std::string_view kRestrictedWithValue = "--restricted=";

}  // namespace

int main(int argc, char** argv) {
  // Only what the program uses: the character type (widths, encodings).
  std::setlocale(LC_CTYPE, "");

  // Options come first; the first other word is the file name, even one
  // that starts with "-", and "--" makes even "--help" one.
  int first = 1;
  bool haveBatchDirectory = false;
  bool restricted = false;
  bool haveRestrictedTo = false;
  std::string restrictedTo;
  bool check = false, quiet = false;
  std::string batchDirectory;
  for (; first < argc; ++first) {
    const std::string_view arg = argv[first];
    if (arg == "--") {
      ++first;
      break;
    }
    if (arg == "--help") {
      return PrintHelp();
    }
    if (arg == "--version") {
      return PrintAndFinish("qikpik", VersionText("qikpik", QIKPIK_VERSION));
    }
    if (arg == "--restricted") {
      restricted = true;
    } else if (arg.starts_with(kRestrictedWithValue)) {
      restricted = true;
      restrictedTo = arg.substr(kRestrictedWithValue.size());
      haveRestrictedTo = true;
    } else if (arg == "--check") {
      check = true;
    } else if (arg == "-q") {
      quiet = true;
    } else if (arg == kBatchDirOption) {
      if (first + 1 >= argc) {
        return UsageError("option '" + std::string(kBatchDirOption) + "' requires an argument");
      }
      batchDirectory = argv[++first];
      haveBatchDirectory = true;
    } else if (arg.starts_with(kBatchDirWithValue)) {
      batchDirectory = arg.substr(kBatchDirWithValue.size());
      haveBatchDirectory = true;
    } else {
      break;
    }
  }
  if (quiet && !check) return UsageError("option '-q' goes only with '--check'");
  if (check) {
    if (first >= argc) return UsageError("option '--check' requires a FILE");
    return CheckFiles(argv + first, argc - first, quiet);
  }
  std::string file;
  const bool haveFile = argc > first;
  if (haveFile) file = argv[first];

  if (std::string reason; haveBatchDirectory && !CheckBatchDirectory(batchDirectory, &reason)) {
    return UsageError("cannot write {TEMP}.BAT in '" + StreamText(batchDirectory) + "': " + reason);
  }

  // Taken as its real path once: a link or a ".." in DIR that leads
  // elsewhere later changes nothing.
  std::string allowedDirectory;
  if (haveRestrictedTo) {
    if (const int err = RealDirectory(restrictedTo, allowedDirectory)) {
      return UsageError("cannot keep the menu to '" + StreamText(restrictedTo) +
                        "': " + std::strerror(err));
    }
  }

  // A suspended menu would give the terminal to the shell that started it;
  // the terminal backend does not stop a program that starts with Ctrl-Z
  // ignored.
  if (restricted) std::signal(SIGTSTP, SIG_IGN);

  std::string error;
  TerminalOptions options;
  options.mouse = true;
  std::unique_ptr<Backend> backend = OpenTerminalBackend(options, &error);
  if (!backend) {
    std::fprintf(stderr, "qikpik: %s\n", error.c_str());
    return 1;
  }

  Console con;
  con.backend = backend.get();
  StopOnOutOfMemory(con);
  Runner runner{con};
  runner.programDirectory = ProgramDirectory(argc > 0 ? argv[0] : nullptr);
  runner.batchDirectory = batchDirectory;
  runner.restricted = restricted;
  runner.allowedDirectory = allowedDirectory;
  const int code = RunRunner(runner, haveFile ? &file : nullptr);
  EndProgram(con, code);
}
