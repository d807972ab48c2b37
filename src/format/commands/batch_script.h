// Builds a selection's batch as one sh script in which answers are data,
// never shell code: each answer a command line uses is assigned once at the
// top in single quotes (QIKPIK_1='...'), and each %1-%9 becomes a reference
// to that variable quoted for its position (shell_places.h), so no byte of
// an answer appears in a command line.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "format/commands/shell_places.h"
#include "format/commands/substitute.h"
#include "format/encoding.h"

// Maximum bytes in a batch line: 255 characters of up to four UTF-8 bytes.
inline constexpr std::size_t kMaxBatchLineBytes = 1020;

// One %1-%9 of a command line.
struct AnswerReference {
  std::size_t line = 0;    // index in BatchScript::lines
  std::size_t offset = 0;  // of its "%" in the line as in the file
  int slot = 0;            // 1 to 9
  // The slot held an answer when the line was read; otherwise the line got
  // the single blank an unfilled slot always gives.
  bool filled = false;
};

struct BatchScript {
  ShellScan scan;                           // the lines so far, as sh parses them
  std::vector<std::string> lines;           // the command lines as written to the batch
  std::vector<AnswerReference> references;  // in order; the place of each is scan.places[i]
  bool referred[10] = {};                   // the slots whose variable a line uses
};

// Adds a command line (the file's own bytes, its kind character removed);
// `vars` are the answers so far. In a UTF-8 file, "%" consumes the whole
// UTF-8 character after it.
void AddCommandLine(BatchScript& script, std::string_view line, const InputVariables& vars,
                    TextEncoding lineEncoding = TextEncoding::Ascii);

// The shell position of reference `index` of script.references.
const AnswerPlace& PlaceOfReference(const BatchScript& script, std::size_t index);

// "QIKPIK_1" ... "QIKPIK_9", "QIKPIK_MENU".
std::string AnswerVariable(int slot);
inline constexpr std::string_view kMenuVariable = "QIKPIK_MENU";

enum class BatchRefusal { None, LineTooLong, NotANumber };

// Why a selection does not run, for the description row.
std::string_view RefusalText(BatchRefusal refusal);

// The batch's lines (without line ends): the answer assignments, the
// command lines, then "MENU " and the next menu's name, verbatim when it is
// a plain word, else via QIKPIK_MENU. Refused when a line would exceed
// kMaxBatchLineBytes, or an answer used in arithmetic is not a number; then
// `batch` is left empty.
BatchRefusal AssembleBatch(const BatchScript& script, const InputVariables& vars,
                           const std::string& menuName, std::vector<std::string>& batch);
