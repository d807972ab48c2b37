// A selection's batch as one sh script in which an answer is data, never
// shell text: each answer that a command line refers to is assigned once at
// the top, in single quotes (QIKPIK_1='...'), and each %1-%9 in a command
// line becomes a reference to that variable fitted to the place where it
// stands (shell_places.h), so that no byte of an answer is in a command line.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "format/commands/shell_places.h"
#include "format/commands/substitute.h"
#include "format/encoding.h"

// At most this many bytes in a line of the batch: a line of 255 characters
// of four bytes each.
inline constexpr std::size_t kMaxBatchLineBytes = 1020;

// One %1-%9 of a command line.
struct AnswerReference {
  std::size_t line = 0;    // index in BatchScript::lines
  std::size_t offset = 0;  // of its "%" in the line as the file has it
  int slot = 0;            // 1 to 9
  // The slot held an answer when the line was read; otherwise the line got
  // one blank there, as a slot not filled always gives.
  bool filled = false;
};

struct BatchScript {
  ShellScan scan;                           // the lines so far, as sh reads them
  std::vector<std::string> lines;           // the command lines as the batch has them
  std::vector<AnswerReference> references;  // in order; the place of each is scan.places[i]
  bool referred[10] = {};                   // the slots whose variable a line refers to
};

// Adds a command line (the file's own bytes, its kind character removed);
// `vars` are the answers so far. In a UTF-8 file a "%" takes the whole
// character after it.
void AddCommandLine(BatchScript& script, std::string_view line, const InputVariables& vars,
                    TextEncoding lineEncoding = TextEncoding::Ascii);

// Where reference `index` of script.references stands.
const AnswerPlace& PlaceOfReference(const BatchScript& script, std::size_t index);

// "QIKPIK_1" ... "QIKPIK_9", "QIKPIK_MENU".
std::string AnswerVariable(int slot);
inline constexpr std::string_view kMenuVariable = "QIKPIK_MENU";

enum class BatchRefusal { None, LineTooLong, NotANumber };

// Why a selection does not run, for the description row.
std::string_view RefusalText(BatchRefusal refusal);

// The batch's lines (without their line ends): the answers' assignments,
// the command lines, then "MENU " and the name of the menu to show next,
// as it is when it is a plain word, else through QIKPIK_MENU. Refused when
// a line would pass kMaxBatchLineBytes, or an answer that arithmetic
// evaluates is not a number; then `batch` is left empty.
BatchRefusal AssembleBatch(const BatchScript& script, const InputVariables& vars,
                           const std::string& menuName, std::vector<std::string>& batch);
