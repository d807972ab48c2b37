// %1 to %9 in a line of a selection's block, replaced by the answers.
#include <string_view>

#include "format/text_file.h"
#include "runner/dialogs.h"
#include "runner/shell_word.h"

void SubstituteParameters(std::string& line, const InputVariables& vars, bool forCommand) {
  if (line.size() > kMaxLineLength) line.resize(kMaxLineLength);
  std::size_t pos = 0;
  while ((pos = line.find('%', pos)) != std::string::npos) {
    const char named = pos + 1 < line.size() ? line[pos + 1] : '\0';
    std::string inserted;
    if (named >= '1' && named <= '9') {
      const std::string& answer = vars.slots[named - '0'];
      if (!forCommand || answer.empty()) {
        inserted = answer;
      } else {
        // A word cut by the length limit would leave a quote open and change
        // how the rest of the batch file reads; cut the answer instead.
        inserted = ShellWordWithin(answer, kMaxLineLength - pos);  // pos < the limit
      }
    } else if (named == '%') {
      inserted = "%";
    }
    // Any other "%" names no slot: it goes, with the character after it.
    line.replace(pos, pos + 1 < line.size() ? 2 : 1, inserted);
    pos += inserted.size();
    if (line.size() > kMaxLineLength) line.resize(kMaxLineLength);
  }
}
