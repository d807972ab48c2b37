// Checks a definition file for what the runner would silently drop,
// truncate or ignore, and for answers a command would run as code, as one
// list of diagnostics shown by both --check and the editor.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "format/structure.h"

enum class Severity : std::uint8_t { Warning, Error };

struct Diagnostic {
  int line = 0;  // 1-based; 0 for the file as a whole
  Severity severity = Severity::Warning;
  std::string message;  // UTF-8
};

// The file's lines as bytes, whole and without line ends; `bom` when the
// file starts with a UTF-8 byte-order mark. Load a MDF names are resolved
// as the runner resolves them from a file in `directory` (empty: the
// current one; see LoadPath).
// The diagnostics come in line order.
std::vector<Diagnostic> CheckLines(const std::vector<std::string>& lines, bool bom,
                                   const std::string& directory);
// The same, also returning the structure (its findings reported as
// diagnostics, and cleared).
struct CheckedLines {
  std::vector<Diagnostic> diagnostics;
  MenuStructure structure;
};
CheckedLines CheckLinesAndStructure(const std::vector<std::string>& lines, bool bom,
                                    const std::string& directory);

// Opens the file by the runner's name rule and checks it; `name` becomes the
// name opened. An unreadable file gives one diagnostic for line 0.
std::vector<Diagnostic> CheckDefinitionFile(std::string& name);

// "NAME:LINE: warning: message" (no LINE for the whole file), in the
// locale's encoding; `name` is already in it. A control code of the name or
// the message is written as untrusted text (untrusted_text.h).
std::string FormatDiagnostic(const std::string& name, const Diagnostic& diagnostic);
// "warning" or "error".
const char* SeverityWord(Severity severity);
// The worst severity as a check's exit status: 0 none, 1 warnings only,
// 2 an error.
int CheckStatus(const std::vector<Diagnostic>& diagnostics);
