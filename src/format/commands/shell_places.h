// A model of sh's grammar over a batch's lines read as one script: for any
// byte, its quoting (also across lines and in here-documents) and what the
// shell does with its word. The batch uses it to quote each %1-%9 reference
// for its position; the definition file check uses it to find answers that
// a line runs as code.
//
// It is a model, not a shell: where it misjudges, the reference is the
// wrong text, never a command, because sh never re-parses a variable's
// value as code.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The quoting in effect at a position.
enum class AnswerQuoting : std::uint8_t {
  Unquoted,      // a word, or part of one, outside all quotes
  DoubleQuoted,  // inside "...", a ${...} within it, or arithmetic
  SingleQuoted,  // inside '...'
  HereDocument,  // the body of a here-document that expands
  // The body of a here-document with a quoted delimiter: nothing expands,
  // so no answer can reach the command there.
  LiteralHereDocument,
};

// What the shell does with the word containing a position. Inside a command
// substitution only the inner command counts: in `eval "$(echo %1)"` it is
// an argument of echo.
enum class AnswerUse : std::uint8_t {
  Data,         // an argument, an assignment's value, a file to redirect, text
  CommandName,  // run as the command's name (also after env, sudo, exec ...)
  // Re-parsed as shell code: an argument of eval, . or source, the action
  // of trap, the command string of sh -c (bash, dash ... and su -c), ssh's
  // remote command, or text piped or fed by a here-document to a shell.
  ShellCode,
  // Evaluated as arithmetic: $((...)), $[...], let, and bash's ((...)),
  // ${name:...} and ${name[...]}. bash evaluates a name there as an expression again,
  // array subscripts and all, so an answer there can run commands.
  Arithmetic,
};

struct AnswerPlace {
  AnswerQuoting quoting = AnswerQuoting::Unquoted;
  // Right after an unescaped $ in the script that starts an expansion.
  bool afterDollar = false;
  // Right after a script backslash that escapes the next character.
  bool afterBackslash = false;
  AnswerUse use = AnswerUse::Data;
  int backquotes = 0;  // nesting depth of `...`
};

// The model's internal state, in plain structs so that a scan can be copied
// and resumed.

enum class ShellFrameKind : std::uint8_t { Script, Double, Single, Brace, Arith, HereBody };
enum class WordRole : std::uint8_t {
  Argument,
  CommandName,
  Assignment,
  Code,
  Arithmetic,
  Redirect,
  CaseWord,
};
enum class CommandKind : std::uint8_t { None, Plain, Eval, Trap, Let, Shell, Su, Ssh, Wrapper };
enum class CaseStage : std::uint8_t { Subject, In, Pattern, Commands };
enum class PendingOperator : std::uint8_t { None, Less, LessLess, Greater, Semi, Amp, Pipe };
enum class BraceStage : std::uint8_t { Name, Colon, Rest, Subscript, Substring };

// A here-document delimiter being read after << or <<-.
struct DelimiterWord {
  bool active = false;
  bool started = false;
  bool stripTabs = false;
  bool quoted = false;
  bool inSingle = false;
  bool inDouble = false;
  bool escape = false;
  std::string text;
};

// One nesting of the script: the script itself or a command substitution
// (Script), a quoted string, a ${...}, an arithmetic expansion, or the body
// of an expanding here-document.
struct ShellFrame {
  ShellFrameKind kind = ShellFrameKind::Script;
  char closer = 0;      // Script: 0, ')' or '`'; Arith: ')' or ']'
  bool escape = false;  // a backslash takes the next byte
  bool dollar = false;  // the last byte was a $ that may start an expansion
  int depth = 0;        // Script: open subshell parentheses; Arith: open ( or [
  // Backquotes: a backslash of the outer text awaiting the next byte, and
  // whether they are inside "..." (where \" also loses its \).
  bool outerBackslash = false;
  bool inDouble = false;
  bool mayBeArithmetic = false;  // a $( just opened: another ( makes $((
  bool openedSubshell = false;   // a ( just opened one: another makes bash's ((
  // Brace: the quoting around it, and its parse stage.
  AnswerQuoting quoting = AnswerQuoting::Unquoted;
  BraceStage braceStage = BraceStage::Name;
  bool braceNamed = false;
  // Script: the current word and its simple command.
  bool comment = false;
  bool inWord = false;
  bool wordQuoted = false;
  bool wordDynamic = false;
  std::string wordText;
  WordRole role = WordRole::Argument;
  bool commandStart = true;
  bool redirectNext = false;
  bool afterOperator = false;  // after | && ||, where a newline continues the command
  PendingOperator op = PendingOperator::None;
  CommandKind command = CommandKind::None;
  int wrapper = -1;
  int operands = 0;
  bool codeOption = false;  // sh -c, su -c
  bool optionsDone = false;
  bool skipNext = false;  // the next word is an option's argument
  int commandSerial = 0;
  int pipelineSerial = 0;
  std::vector<CaseStage> cases;
  std::vector<std::size_t> pipelinePlaces;  // recorded in earlier commands of the pipeline
  std::vector<std::size_t> commandPlaces;   // recorded in this command
  DelimiterWord delimiter;
};

struct HereDocument {
  std::string delimiter;
  bool quoted = false;
  bool stripTabs = false;
  bool feedsShell = false;
  int owner = 0;  // the serial of the command it belongs to
};

struct ShellScan {
  std::vector<ShellFrame> frames{ShellFrame{}};
  std::vector<HereDocument> pending;  // bodies that follow the next newline
  bool inBody = false;
  HereDocument body;
  std::vector<ShellFrame> bodyFrames;  // the expanding body, parsed as sh does
  std::string bodyLine;                // the body line so far
  bool bodyContinued = false;          // the line before ended in a backslash
  bool newlineToken = false;
  int serials = 0;
  // Each recorded position, in order; a later "| sh" can still turn an
  // earlier one into ShellCode.
  std::vector<AnswerPlace> places;
};

// Feeds script bytes in order; newlines go through ScanLineEnd.
void ScanBytes(ShellScan& scan, std::string_view bytes);
void ScanLineEnd(ShellScan& scan);
// The position of the next byte.
AnswerPlace PlaceOf(const ShellScan& scan);
// Records the position of the next byte in scan.places; returns its index.
std::size_t NotePlace(ShellScan& scan);
