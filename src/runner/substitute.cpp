// %1 to %9 in a line of a selection's block, replaced by the answers.
#include <string_view>

#include "format/text_file.h"
#include "runner/dialogs.h"
#include "runner/shell_word.h"

namespace {

// Where the menu's own text of a command line stands in sh's quoting when a
// reference comes: an answer must be written so that it stays one literal
// word there. A plain shell word alone would be read as code inside the
// line's own "..." or '...', or after its backslash.
enum class Quoting { Plain, PlainEscape, Single, Double, DoubleEscape };

Quoting After(Quoting q, char ch) {
  switch (q) {
    case Quoting::Plain:
      if (ch == '\\') return Quoting::PlainEscape;
      if (ch == '\'') return Quoting::Single;
      if (ch == '"') return Quoting::Double;
      return q;
    case Quoting::PlainEscape:
      return Quoting::Plain;
    case Quoting::Single:
      return ch == '\'' ? Quoting::Plain : q;
    case Quoting::Double:
      if (ch == '\\') return Quoting::DoubleEscape;
      if (ch == '"') return Quoting::Plain;
      return q;
    case Quoting::DoubleEscape:
      return Quoting::Double;
  }
  return q;
}

// Inside the line's own single quotes: everything is literal but the quote,
// which leaves the quotes for one escaped quote and comes back.
std::string InSingleQuotes(std::string_view answer, std::size_t room) {
  std::string text;
  for (const char ch : answer) {
    const std::string_view piece =
        ch == '\'' ? std::string_view("'\\''") : std::string_view(&ch, 1);
    if (text.size() + piece.size() > room) break;
    text += piece;
  }
  return text;
}

// The answer as sh should read it at this place, in at most `room` bytes,
// always complete (a cut never leaves a quote open).
std::string ForCommand(std::string_view answer, Quoting q, std::size_t room) {
  if (answer.empty() || room == 0) return {};
  switch (q) {
    case Quoting::Plain:
      return ShellWordWithin(answer, room);
    case Quoting::Single:
      return InSingleQuotes(answer, room);
    case Quoting::Double: {
      // Out of the line's double quotes for the word, then back in.
      const std::string word = ShellWord(answer);
      if (word == answer) return std::string(answer.substr(0, room));
      if (room < 3) return {};
      const std::string inner = ShellWordWithin(answer, room - 2);
      return inner.empty() ? std::string() : "\"" + inner + "\"";
    }
    case Quoting::PlainEscape:
    case Quoting::DoubleEscape: {
      // The line's backslash takes the first character literally, whatever
      // it is; the rest follows as at the place before the backslash.
      const Quoting back = q == Quoting::PlainEscape ? Quoting::Plain : Quoting::Double;
      return std::string(1, answer[0]) + ForCommand(answer.substr(1), back, room - 1);
    }
  }
  return {};
}

}  // namespace

void SubstituteParameters(std::string& line, const InputVariables& vars, bool forCommand) {
  if (line.size() > kMaxLineLength) line.resize(kMaxLineLength);
  std::string out;
  Quoting quoting = Quoting::Plain;
  for (std::size_t pos = 0; pos < line.size() && out.size() < kMaxLineLength; ++pos) {
    const char ch = line[pos];
    if (ch != '%') {
      out += ch;
      if (forCommand) quoting = After(quoting, ch);
      continue;
    }
    const char named = pos + 1 < line.size() ? line[pos + 1] : '\0';
    ++pos;  // the character after the "%" goes with it, whatever it is
    if (named >= '1' && named <= '9') {
      const std::string& answer = vars.slots[named - '0'];
      const std::size_t room = kMaxLineLength - out.size();
      out += forCommand ? ForCommand(answer, quoting, room) : answer.substr(0, room);
    } else if (named == '%') {
      out += '%';
    }
  }
  line = std::move(out);
}
