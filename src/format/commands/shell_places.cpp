#include "format/commands/shell_places.h"

#include <utility>

namespace {

using Frames = std::vector<ShellFrame>;

// The frame stack being parsed: the script's, or that of an expanding
// here-document's body, which sh parses separately from the script.
struct Ctx {
  ShellScan& scan;
  Frames& frames;
  bool body;
};

ShellFrame& Top(Ctx& c) {
  return c.frames.back();
}

bool IsNameStart(char ch) {
  return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || ch == '_';
}

bool IsNameChar(char ch) {
  return IsNameStart(ch) || (ch >= '0' && ch <= '9');
}

bool IsName(std::string_view text) {
  if (text.empty() || !IsNameStart(text[0])) return false;
  for (const char ch : text) {
    if (!IsNameChar(ch)) return false;
  }
  return true;
}

bool IsDigits(std::string_view text) {
  if (text.empty()) return false;
  for (const char ch : text) {
    if (ch < '0' || ch > '9') return false;
  }
  return true;
}

bool IsBlank(char ch) {
  return ch == ' ' || ch == '\t';
}

// Ends an unquoted word: a blank, a newline or an operator character.
bool EndsWord(char ch) {
  return IsBlank(ch) || ch == '\n' ||
         std::string_view(";&|<>()").find(ch) != std::string_view::npos;
}

bool IsSpecialParameter(char ch) {
  return std::string_view("@*#?-$!0123456789").find(ch) != std::string_view::npos;
}

bool OneOf(std::string_view text, std::initializer_list<std::string_view> words) {
  for (const std::string_view w : words) {
    if (text == w) return true;
  }
  return false;
}

// Commands that run the command named by their first non-option word, and
// their option letters that take the next word as an argument.
struct Wrapper {
  std::string_view name;
  std::string_view optionsWithArgument;
};
constexpr Wrapper kWrappers[] = {
    {"command", ""},        {"builtin", ""},       {"exec", "a"},   {"env", "uCS"},
    {"nohup", ""},          {"sudo", "ugCDhprtU"}, {"doas", "uC"},  {"nice", "n"},
    {"xargs", "ILnPsdEae"}, {"setsid", ""},        {"busybox", ""},
};

CommandKind KindOf(std::string_view name, int& wrapper) {
  const std::size_t slash = name.rfind('/');
  if (slash != std::string_view::npos) name.remove_prefix(slash + 1);
  wrapper = -1;
  if (OneOf(name, {"eval", ".", "source"})) return CommandKind::Eval;
  if (name == "trap") return CommandKind::Trap;
  if (name == "let") return CommandKind::Let;
  if (OneOf(name, {"sh", "bash", "dash", "ksh", "mksh", "lksh", "pdksh", "oksh", "zsh", "ash",
                   "yash", "posh", "rbash"})) {
    return CommandKind::Shell;
  }
  if (name == "su") return CommandKind::Su;
  if (name == "ssh") return CommandKind::Ssh;
  for (int i = 0; i < static_cast<int>(std::size(kWrappers)); ++i) {
    if (kWrappers[i].name == name) {
      wrapper = i;
      return CommandKind::Wrapper;
    }
  }
  return CommandKind::Plain;
}

// Whether the option's last letter takes the next word as its argument.
bool TakesArgument(std::string_view option, std::string_view letters) {
  return option.size() >= 2 && option[0] == '-' && option[1] != '-' &&
         letters.find(option.back()) != std::string_view::npos;
}

void PushFrame(Ctx& c, ShellFrame frame) {
  c.frames.push_back(std::move(frame));
}

void PushKind(Ctx& c, ShellFrameKind kind) {
  ShellFrame frame;
  frame.kind = kind;
  PushFrame(c, std::move(frame));
}

void PushScript(Ctx& c, char closer, bool inDouble) {
  ShellFrame frame;
  frame.closer = closer;
  frame.inDouble = inDouble;
  frame.mayBeArithmetic = closer == ')';
  frame.commandSerial = frame.pipelineSerial = ++c.scan.serials;
  PushFrame(c, std::move(frame));
}

void PushArith(Ctx& c, char closer, int depth) {
  ShellFrame frame;
  frame.kind = ShellFrameKind::Arith;
  frame.closer = closer;
  frame.depth = depth;
  PushFrame(c, std::move(frame));
}

// The quoting around a ${...} opened here.
AnswerQuoting QuotingOfBrace(const ShellFrame& frame) {
  switch (frame.kind) {
    case ShellFrameKind::Script:
      return AnswerQuoting::Unquoted;
    case ShellFrameKind::Brace:
      return frame.quoting;
    case ShellFrameKind::HereBody:
      return AnswerQuoting::HereDocument;
    default:
      return AnswerQuoting::DoubleQuoted;
  }
}

void PushBrace(Ctx& c) {
  ShellFrame frame;
  frame.kind = ShellFrameKind::Brace;
  frame.quoting = QuotingOfBrace(Top(c));
  PushFrame(c, std::move(frame));
}

// The byte after an active $; true when it opened an expansion.
bool AfterDollar(Ctx& c, char ch) {
  switch (ch) {
    case '(':
      PushScript(c, ')', false);
      return true;
    case '{':
      PushBrace(c);
      return true;
    case '[':
      // bash's old $[...] arithmetic.
      PushArith(c, ']', 1);
      return true;
    case '$':
      return true;  // $$, the shell's process ID
    default:
      return false;
  }
}

bool InCasePattern(const ShellFrame& frame) {
  return !frame.cases.empty() && frame.cases.back() == CaseStage::Pattern;
}

// The role a preceding operator or redirection gives a word; false when none
// is pending.
bool RoleAfterOperator(const ShellFrame& frame, WordRole& role) {
  switch (frame.op) {
    case PendingOperator::Less:
    case PendingOperator::LessLess:
    case PendingOperator::Greater:
      role = WordRole::Redirect;
      return true;
    case PendingOperator::Semi:
    case PendingOperator::Amp:
    case PendingOperator::Pipe:
      role = WordRole::CommandName;
      return true;
    case PendingOperator::None:
      break;
  }
  if (!frame.redirectNext && !frame.delimiter.active) return false;
  role = WordRole::Redirect;
  return true;
}

// A shell's arguments: options first, then the -c command string, or a
// script name and its arguments.
WordRole ShellWordRole(const ShellFrame& frame, char first) {
  const bool option = first == '-' || first == '+';
  if (!frame.optionsDone && frame.operands == 0 && option) return WordRole::Argument;
  return frame.codeOption && frame.operands == 0 ? WordRole::Code : WordRole::Argument;
}

// The role of a word after the command name, by what the command does with
// its arguments.
WordRole ArgumentRole(const ShellFrame& frame, char first) {
  switch (frame.command) {
    case CommandKind::Wrapper:
      return first == '-' ? WordRole::Argument : WordRole::CommandName;
    case CommandKind::Eval:
      return WordRole::Code;
    case CommandKind::Trap:
      return frame.operands == 0 && first != '-' ? WordRole::Code : WordRole::Argument;
    case CommandKind::Let:
      return WordRole::Arithmetic;
    case CommandKind::Shell:
      return ShellWordRole(frame, first);
    case CommandKind::Su:
      return frame.codeOption ? WordRole::Code : WordRole::Argument;
    case CommandKind::Ssh:
      if (frame.operands == 0 && first == '-') return WordRole::Argument;
      return frame.operands >= 1 ? WordRole::Code : WordRole::Argument;
    default:
      return WordRole::Argument;
  }
}

// The role of a word starting here with `first`.
WordRole RoleFor(const ShellFrame& frame, char first) {
  if (!frame.cases.empty() && frame.cases.back() != CaseStage::Commands) return WordRole::CaseWord;
  WordRole role = WordRole::Argument;
  if (RoleAfterOperator(frame, role)) return role;
  if (frame.skipNext) return WordRole::Argument;
  if (frame.commandStart) return WordRole::CommandName;
  return ArgumentRole(frame, first);
}

void StartWord(Ctx& c, char first) {
  ShellFrame& frame = Top(c);
  if (frame.inWord) return;
  frame.inWord = true;
  frame.wordQuoted = false;
  frame.wordDynamic = false;
  frame.wordText.clear();
  frame.role = RoleFor(frame, first);
  frame.afterOperator = false;
}

// Ends the command: at ; & | && || ;; a newline, or the end of its command
// substitution. A shell reading commands from stdin turns what the pipeline
// and here-documents feed it into code.
void EndCommand(Ctx& c, bool pipe) {
  ShellFrame& frame = Top(c);
  const bool stdinShell =
      (frame.command == CommandKind::Shell && !frame.codeOption && frame.operands == 0) ||
      (frame.command == CommandKind::Ssh && frame.operands <= 1);
  if (stdinShell) {
    for (const std::size_t i : frame.pipelinePlaces) c.scan.places[i].use = AnswerUse::ShellCode;
    for (HereDocument& h : c.scan.pending) {
      if (h.owner >= frame.pipelineSerial && h.owner <= frame.commandSerial) h.feedsShell = true;
    }
  }
  if (pipe) {
    frame.pipelinePlaces.insert(frame.pipelinePlaces.end(), frame.commandPlaces.begin(),
                                frame.commandPlaces.end());
  } else {
    frame.pipelinePlaces.clear();
  }
  frame.commandPlaces.clear();
  frame.command = CommandKind::None;
  frame.wrapper = -1;
  frame.operands = 0;
  frame.codeOption = false;
  frame.optionsDone = false;
  frame.skipNext = false;
  frame.redirectNext = false;
  frame.commandStart = true;
  frame.afterOperator = pipe;
  frame.commandSerial = ++c.scan.serials;
  if (!pipe) frame.pipelineSerial = frame.commandSerial;
}

void CaseWordEnded(ShellFrame& frame, bool literal) {
  CaseStage& stage = frame.cases.back();
  switch (stage) {
    case CaseStage::Subject:
      stage = CaseStage::In;
      return;
    case CaseStage::In:
      if (literal && frame.wordText == "in") stage = CaseStage::Pattern;
      return;
    case CaseStage::Pattern:
      if (literal && frame.wordText == "esac") {
        frame.cases.pop_back();
        frame.commandStart = false;
      }
      return;
    case CaseStage::Commands:
      return;
  }
}

// The first word of a command: a reserved word, or the command it runs.
void CommandNamed(ShellFrame& frame, bool literal) {
  const std::string& word = frame.wordText;
  frame.commandStart = false;
  if (literal) {
    if (OneOf(word, {"if", "then", "else", "elif", "do", "while", "until", "{", "!", "time"})) {
      frame.commandStart = true;
      return;
    }
    if (word == "case") frame.cases.push_back(CaseStage::Subject);
    if (word == "esac" && !frame.cases.empty()) frame.cases.pop_back();
    if (OneOf(word, {"fi", "done", "}", "case", "esac", "for", "select", "function"})) {
      frame.command = CommandKind::Plain;
      return;
    }
  }
  frame.operands = 0;
  frame.codeOption = false;
  frame.optionsDone = false;
  frame.skipNext = false;
  frame.command = frame.wordDynamic ? CommandKind::Plain : KindOf(word, frame.wrapper);
}

// A word after env, sudo, exec ...: an option, possibly with its own
// argument, until the command they run is named.
void WrapperArgumentEnded(ShellFrame& frame, const std::string& word, bool dash) {
  if (!dash) return;
  if (kWrappers[frame.wrapper].name == "command" && (word == "-v" || word == "-V")) {
    frame.command = CommandKind::Plain;  // only looks the name up (command -v)
    return;
  }
  frame.skipNext = TakesArgument(word, kWrappers[frame.wrapper].optionsWithArgument);
}

// A shell's options precede its operands; -c makes the first operand its
// code, and -o/-O take the next word.
void ShellArgumentEnded(ShellFrame& frame, const std::string& word, bool dash) {
  const bool option = dash || (!word.empty() && word[0] == '+');
  if (frame.optionsDone || frame.operands != 0 || !option) {
    ++frame.operands;
    return;
  }
  if (word == "--" || word == "-") {
    frame.optionsDone = true;
    return;
  }
  if (dash && word.size() > 1 && word[1] != '-' && word.find('c') != std::string::npos) {
    frame.codeOption = true;
  }
  frame.skipNext = word.back() == 'o' || word.back() == 'O';
}

// su's -c or --command makes the next word its code.
void SuArgumentEnded(ShellFrame& frame, const std::string& word, bool dash) {
  if (frame.codeOption) {
    frame.codeOption = false;
    return;
  }
  frame.codeOption =
      word == "--command" || (dash && word.size() > 1 && word[1] != '-' && word.back() == 'c');
}

// A word after the command name: options and operands as the command parses
// them, enough to find its code or its command.
void ArgumentEnded(ShellFrame& frame) {
  if (frame.skipNext) {
    frame.skipNext = false;
    return;
  }
  const std::string& word = frame.wordText;
  const bool dash = !word.empty() && word[0] == '-';
  switch (frame.command) {
    case CommandKind::Wrapper:
      WrapperArgumentEnded(frame, word, dash);
      return;
    case CommandKind::Shell:
      ShellArgumentEnded(frame, word, dash);
      return;
    case CommandKind::Su:
      SuArgumentEnded(frame, word, dash);
      return;
    case CommandKind::Ssh:
      // Before the host: options, some with an argument; after it, code.
      if (frame.operands == 0 && dash) {
        frame.skipNext = TakesArgument(word, "BbcDEeFIiJLlmOopQRSWw");
        return;
      }
      ++frame.operands;
      return;
    default:
      ++frame.operands;
      return;
  }
}

void EndWord(Ctx& c) {
  ShellFrame& frame = Top(c);
  if (!frame.inWord) return;
  frame.inWord = false;
  const bool literal = !frame.wordQuoted && !frame.wordDynamic;
  switch (frame.role) {
    case WordRole::CaseWord:
      CaseWordEnded(frame, literal);
      return;
    case WordRole::Redirect:
      frame.redirectNext = false;
      return;
    case WordRole::Assignment:
      return;
    case WordRole::CommandName:
      CommandNamed(frame, literal);
      return;
    default:
      ArgumentEnded(frame);
      return;
  }
}

// Closes the top frame, a command substitution or backquotes.
void CloseScript(Ctx& c) {
  EndWord(c);
  EndCommand(c, false);
  c.frames.pop_back();
}

void FinishDelimiter(Ctx& c) {
  ShellFrame& frame = Top(c);
  // A here-document inside a here-document's body is not modelled.
  if (!c.body) {
    HereDocument h;
    h.delimiter = frame.delimiter.text;
    h.quoted = frame.delimiter.quoted;
    h.stripTabs = frame.delimiter.stripTabs;
    h.owner = frame.commandSerial;
    c.scan.pending.push_back(std::move(h));
  }
  frame.delimiter = DelimiterWord{};
}

// A byte of the delimiter word after << or <<-; false when it ended the word
// and still needs normal parsing.
bool DelimiterByte(Ctx& c, char ch) {
  DelimiterWord& d = Top(c).delimiter;
  if (d.inSingle) {
    if (ch == '\'') {
      d.inSingle = false;
    } else {
      d.text += ch;
    }
    return true;
  }
  if (d.inDouble) {
    if (d.escape) {
      d.escape = false;
      if (std::string_view("\\$\"`\n").find(ch) == std::string_view::npos) d.text += '\\';
      if (ch != '\n') d.text += ch;
    } else if (ch == '\\') {
      d.escape = true;
    } else if (ch == '"') {
      d.inDouble = false;
    } else {
      d.text += ch;
    }
    return true;
  }
  if (d.escape) {
    d.escape = false;
    if (ch != '\n') d.text += ch;
    return true;
  }
  if (!d.started && IsBlank(ch)) return true;
  if (EndsWord(ch)) {
    if (d.started) {
      FinishDelimiter(c);
    } else {
      d = DelimiterWord{};
    }
    return false;
  }
  d.started = true;
  switch (ch) {
    case '\\':
      d.escape = d.quoted = true;
      break;
    case '\'':
      d.inSingle = d.quoted = true;
      break;
    case '"':
      d.inDouble = d.quoted = true;
      break;
    default:
      d.text += ch;
      break;
  }
  return true;
}

// The byte after an operator's first character: true when it is part of the
// operator.
bool ResolveOperator(Ctx& c, char ch) {
  ShellFrame& frame = Top(c);
  const PendingOperator op = frame.op;
  frame.op = PendingOperator::None;
  switch (op) {
    case PendingOperator::Less:
      if (ch == '<') {
        frame.op = PendingOperator::LessLess;
        return true;
      }
      frame.redirectNext = true;
      return ch == '&' || ch == '>';
    case PendingOperator::LessLess:
      if (ch == '<') {
        frame.redirectNext = true;  // bash's <<< takes a word, not a body
        return true;
      }
      frame.delimiter = DelimiterWord{};
      frame.delimiter.active = true;
      frame.delimiter.stripTabs = ch == '-';
      return ch == '-';
    case PendingOperator::Greater:
      frame.redirectNext = true;
      return ch == '>' || ch == '&' || ch == '|';
    case PendingOperator::Semi:
      EndCommand(c, false);
      if (ch == ';' || ch == '&') {
        if (!frame.cases.empty()) frame.cases.back() = CaseStage::Pattern;
        return true;
      }
      return false;
    case PendingOperator::Amp:
      if (ch == '>') {
        frame.op = PendingOperator::Greater;
        return true;
      }
      EndCommand(c, false);
      frame.afterOperator = ch == '&';
      return ch == '&';
    case PendingOperator::Pipe:
      EndCommand(c, ch != '|');
      frame.afterOperator = true;
      return ch == '|' || ch == '&';
    case PendingOperator::None:
      return false;
  }
  return false;
}

// Right after "$(", or after a "(" that opened a subshell at a command's
// start, another "(" starts arithmetic: $((...)), or bash's ((...)) command.
bool SecondParenthesis(Ctx& c, char ch) {
  ShellFrame& frame = Top(c);
  if (frame.mayBeArithmetic) {
    frame.mayBeArithmetic = false;
    if (ch == '(') {
      ShellFrame arith;
      arith.kind = ShellFrameKind::Arith;
      arith.closer = ')';
      arith.depth = 2;
      frame = std::move(arith);
      return true;
    }
  }
  if (frame.openedSubshell) {
    frame.openedSubshell = false;
    if (ch == '(') {
      // dash parses two subshells here.
      --frame.depth;
      PushArith(c, ')', 2);
      return true;
    }
  }
  return false;
}

// A byte consumed by the preceding context: a comment, a here-document
// delimiter, a backslash, a $ or an operator's first character. False when
// it still needs normal parsing.
bool TakenByWhatCameBefore(Ctx& c, char ch) {
  ShellFrame& frame = Top(c);
  if (frame.comment) {
    if (ch != '\n') return true;
    frame.comment = false;
  }
  if (frame.delimiter.active && DelimiterByte(c, ch)) return true;
  if (frame.escape) {
    frame.escape = false;
    if (ch != '\n') frame.wordText += ch;  // else a line continuation
    return true;
  }
  if (frame.dollar) {
    frame.dollar = false;
    if (AfterDollar(c, ch)) return true;
  }
  if (frame.op != PendingOperator::None && ResolveOperator(c, ch)) return true;
  return frame.delimiter.active && DelimiterByte(c, ch);
}

void ScriptLineEnded(Ctx& c) {
  ShellFrame& frame = Top(c);
  EndWord(c);
  if ((frame.cases.empty() || frame.cases.back() == CaseStage::Commands) && !frame.afterOperator) {
    EndCommand(c, false);
  }
  if (!c.body) c.scan.newlineToken = true;
}

void RedirectionStarts(Ctx& c, char ch) {
  ShellFrame& frame = Top(c);
  // A file descriptor number (2>) is not a word of the command.
  if (frame.inWord && !frame.wordQuoted && !frame.wordDynamic && IsDigits(frame.wordText)) {
    frame.inWord = false;
  } else {
    EndWord(c);
  }
  frame.op = ch == '<' ? PendingOperator::Less : PendingOperator::Greater;
}

void OpenParenthesis(Ctx& c) {
  ShellFrame& frame = Top(c);
  EndWord(c);
  if (InCasePattern(frame)) return;
  frame.openedSubshell = frame.commandStart;
  EndCommand(c, false);
  ++frame.depth;
}

void CloseParenthesis(Ctx& c) {
  ShellFrame& frame = Top(c);
  EndWord(c);
  // A case pattern's ), not the end of a $( around the case.
  if (InCasePattern(frame)) {
    frame.cases.back() = CaseStage::Commands;
    frame.commandStart = true;
    return;
  }
  if (frame.depth > 0) {
    EndCommand(c, false);
    --frame.depth;
    return;
  }
  if (frame.closer == ')') CloseScript(c);
}

// Unquoted blanks, newlines and operator characters; false for any other
// byte.
bool OperatorByte(Ctx& c, char ch) {
  ShellFrame& frame = Top(c);
  switch (ch) {
    case ' ':
    case '\t':
      EndWord(c);
      return true;
    case '\n':
      ScriptLineEnded(c);
      return true;
    case ';':
      EndWord(c);
      frame.op = PendingOperator::Semi;
      return true;
    case '&':
      EndWord(c);
      frame.op = PendingOperator::Amp;
      return true;
    case '|':
      EndWord(c);
      // Between case patterns, | only separates them.
      if (!InCasePattern(frame)) frame.op = PendingOperator::Pipe;
      return true;
    case '<':
    case '>':
      RedirectionStarts(c, ch);
      return true;
    case '(':
      OpenParenthesis(c);
      return true;
    case ')':
      CloseParenthesis(c);
      return true;
    default:
      return false;
  }
}

// The start of a comment, or of a quoted or expanded part of a word; false
// for any other byte.
bool QuoteByte(Ctx& c, char ch) {
  ShellFrame& frame = Top(c);
  switch (ch) {
    case '#':
      if (frame.inWord) return false;
      frame.comment = true;
      return true;
    case '\\':
      StartWord(c, ch);
      frame.wordQuoted = true;
      frame.escape = true;
      return true;
    case '\'':
      StartWord(c, ch);
      frame.wordQuoted = true;
      PushKind(c, ShellFrameKind::Single);
      return true;
    case '"':
      StartWord(c, ch);
      frame.wordQuoted = true;
      PushKind(c, ShellFrameKind::Double);
      return true;
    case '`':
      StartWord(c, ch);
      frame.wordDynamic = true;
      PushScript(c, '`', false);
      return true;
    case '$':
      StartWord(c, ch);
      frame.wordDynamic = true;
      frame.dollar = true;
      return true;
    default:
      return false;
  }
}

// A plain byte of a word; "=" after a name at a command's start makes the
// word an assignment.
void WordByte(Ctx& c, char ch) {
  ShellFrame& frame = Top(c);
  StartWord(c, ch);
  if (ch == '=' && frame.role == WordRole::CommandName && !frame.wordQuoted && !frame.wordDynamic &&
      IsName(frame.wordText)) {
    frame.role = WordRole::Assignment;
  }
  frame.wordText += ch;
}

void ParseScript(Ctx& c, char ch) {
  if (SecondParenthesis(c, ch) || TakenByWhatCameBefore(c, ch)) return;
  if (OperatorByte(c, ch) || QuoteByte(c, ch)) return;
  WordByte(c, ch);
}

// Within quotes, a ${...}, arithmetic or a here-document's body: a byte
// after a backslash is literal, and one after a $ may open an expansion.
// False when the byte still needs normal parsing.
bool TakenByEscapeOrDollar(Ctx& c, char ch) {
  ShellFrame& frame = Top(c);
  if (frame.escape) {
    frame.escape = false;
    return true;
  }
  if (frame.dollar) {
    frame.dollar = false;
    return AfterDollar(c, ch);
  }
  return false;
}

void ParseDouble(Ctx& c, char ch) {
  if (TakenByEscapeOrDollar(c, ch)) return;
  ShellFrame& frame = Top(c);
  switch (ch) {
    case '"':
      c.frames.pop_back();
      return;
    case '\\':
      frame.escape = true;
      return;
    case '`':
      PushScript(c, '`', true);
      return;
    case '$':
      frame.dollar = true;
      return;
    default:
      return;
  }
}

// The parse stage of a ${...}: after the name, bash's ${name[index]} and
// ${name:offset:length} are arithmetic; ${name:-word} and the like are not.
// True when the byte only advanced the stage.
bool BraceStageByte(ShellFrame& frame, char ch) {
  switch (frame.braceStage) {
    case BraceStage::Name:
      if (IsNameChar(ch) || (!frame.braceNamed && (ch == '#' || IsSpecialParameter(ch)))) {
        frame.braceNamed = true;
        return true;
      }
      if (frame.braceNamed && (ch == '[' || ch == ':')) {
        frame.braceStage = ch == '[' ? BraceStage::Subscript : BraceStage::Colon;
        return true;
      }
      frame.braceStage = BraceStage::Rest;
      return false;
    case BraceStage::Colon:
      if (ch == '-' || ch == '=' || ch == '?' || ch == '+') {
        frame.braceStage = BraceStage::Rest;
        return true;
      }
      frame.braceStage = BraceStage::Substring;
      return false;
    case BraceStage::Subscript:
      if (ch != ']') return false;
      frame.braceStage = BraceStage::Name;
      return true;
    default:
      return false;
  }
}

void ParseBrace(Ctx& c, char ch) {
  if (TakenByEscapeOrDollar(c, ch)) return;
  ShellFrame& frame = Top(c);
  if (BraceStageByte(frame, ch)) return;
  switch (ch) {
    case '}':
      c.frames.pop_back();
      return;
    case '\\':
      frame.escape = true;
      return;
    case '\'':
      // Inside "..." a ' is literal here.
      if (frame.quoting == AnswerQuoting::Unquoted) PushKind(c, ShellFrameKind::Single);
      return;
    case '"':
      // Quotes nest in a ${...}, also inside "..." (as dash and bash parse it).
      PushKind(c, ShellFrameKind::Double);
      return;
    case '`':
      PushScript(c, '`', frame.quoting != AnswerQuoting::Unquoted);
      return;
    case '$':
      frame.dollar = true;
      return;
    default:
      return;
  }
}

void ParseArith(Ctx& c, char ch) {
  if (TakenByEscapeOrDollar(c, ch)) return;
  ShellFrame& frame = Top(c);
  const char opener = frame.closer == ')' ? '(' : '[';
  if (ch == opener) {
    ++frame.depth;
  } else if (ch == frame.closer) {
    if (--frame.depth == 0) c.frames.pop_back();
  } else if (ch == '\\') {
    frame.escape = true;
  } else if (ch == '`') {
    PushScript(c, '`', true);
  } else if (ch == '$') {
    frame.dollar = true;
  }
}

void ParseHereBody(Ctx& c, char ch) {
  if (TakenByEscapeOrDollar(c, ch)) return;
  ShellFrame& frame = Top(c);
  if (ch == '\\') {
    frame.escape = true;
  } else if (ch == '`') {
    PushScript(c, '`', false);
  } else if (ch == '$') {
    frame.dollar = true;
  }
}

void Parse(Ctx& c, char ch) {
  switch (Top(c).kind) {
    case ShellFrameKind::Script:
      return ParseScript(c, ch);
    case ShellFrameKind::Double:
      return ParseDouble(c, ch);
    case ShellFrameKind::Single:
      if (ch == '\'') c.frames.pop_back();
      return;
    case ShellFrameKind::Brace:
      return ParseBrace(c, ch);
    case ShellFrameKind::Arith:
      return ParseArith(c, ch);
    case ShellFrameKind::HereBody:
      return ParseHereBody(c, ch);
  }
}

// Inside backquotes sh first removes a backslash before \ ` and $ (and
// before " inside "..."), then parses the rest as a script; an unescaped
// backquote ends them. Each backquotes frame passes the bytes, so
// unescaped, to the frames inside it.
void Deliver(Ctx& c, std::size_t from, char ch) {
  for (std::size_t i = from; i < c.frames.size(); ++i) {
    ShellFrame& bq = c.frames[i];
    if (bq.kind != ShellFrameKind::Script || bq.closer != '`') continue;
    if (bq.outerBackslash) {
      bq.outerBackslash = false;
      const bool taken = ch == '\\' || ch == '`' || ch == '$' || (bq.inDouble && ch == '"');
      if (!taken) Deliver(c, i + 1, '\\');
      Deliver(c, i + 1, ch);
      return;
    }
    if (ch == '\\') {
      bq.outerBackslash = true;
      return;
    }
    if (ch == '`') {
      c.frames.erase(c.frames.begin() + static_cast<std::ptrdiff_t>(i) + 1, c.frames.end());
      CloseScript(c);
      return;
    }
  }
  Parse(c, ch);
}

// Whether inside a ${...}'s subscript or substring. Right after its ":" a
// reference makes it a substring: no reference starts with - = ? or +.
bool InArithmetic(const ShellFrame& brace) {
  return brace.braceStage == BraceStage::Subscript || brace.braceStage == BraceStage::Substring ||
         brace.braceStage == BraceStage::Colon;
}

void StartBody(ShellScan& scan) {
  scan.body = std::move(scan.pending.front());
  scan.pending.erase(scan.pending.begin());
  scan.inBody = true;
  scan.bodyFrames.assign(1, ShellFrame{});
  scan.bodyFrames[0].kind = ShellFrameKind::HereBody;
  scan.bodyLine.clear();
  scan.bodyContinued = false;
}

// What the shell does with the current word in a script frame, or with one
// starting here; a comment or a delimiter is data.
AnswerUse UseOfWord(const ShellFrame& frame) {
  if (frame.comment || frame.delimiter.active) return AnswerUse::Data;
  switch (frame.inWord ? frame.role : RoleFor(frame, '"')) {
    case WordRole::CommandName:
      return AnswerUse::CommandName;
    case WordRole::Code:
      return AnswerUse::ShellCode;
    case WordRole::Arithmetic:
      return AnswerUse::Arithmetic;
    default:
      return AnswerUse::Data;
  }
}

// The quoting in effect at the innermost frame.
AnswerQuoting QuotingAt(const ShellFrame& top) {
  switch (top.kind) {
    case ShellFrameKind::Script:
      return AnswerQuoting::Unquoted;
    case ShellFrameKind::Double:
    case ShellFrameKind::Arith:
      return AnswerQuoting::DoubleQuoted;
    case ShellFrameKind::Single:
      return AnswerQuoting::SingleQuoted;
    case ShellFrameKind::Brace:
      return InArithmetic(top) ? AnswerQuoting::DoubleQuoted : top.quoting;
    case ShellFrameKind::HereBody:
      return AnswerQuoting::HereDocument;
  }
  return AnswerQuoting::Unquoted;
}

// What the shell does with the position, decided by the innermost frame
// that determines it: arithmetic, a here-document body, or a command word.
AnswerUse UseAt(const ShellScan& scan, const Frames& frames) {
  for (std::size_t i = frames.size(); i-- > 0;) {
    const ShellFrame& frame = frames[i];
    switch (frame.kind) {
      case ShellFrameKind::Arith:
        return AnswerUse::Arithmetic;
      case ShellFrameKind::Brace:
        if (InArithmetic(frame)) return AnswerUse::Arithmetic;
        continue;
      case ShellFrameKind::Double:
      case ShellFrameKind::Single:
        continue;
      case ShellFrameKind::HereBody:
        return scan.body.feedsShell ? AnswerUse::ShellCode : AnswerUse::Data;
      case ShellFrameKind::Script:
        return UseOfWord(frame);
    }
  }
  return AnswerUse::Data;
}

}  // namespace

void ScanBytes(ShellScan& scan, std::string_view bytes) {
  for (const char ch : bytes) {
    if (scan.inBody) {
      scan.bodyLine += ch;
      if (scan.body.quoted) continue;
      Ctx c{scan, scan.bodyFrames, true};
      Deliver(c, 0, ch);
    } else {
      Ctx c{scan, scan.frames, false};
      Deliver(c, 0, ch);
    }
  }
}

void ScanLineEnd(ShellScan& scan) {
  if (scan.inBody) {
    std::string_view line = scan.bodyLine;
    if (scan.body.stripTabs) {
      while (!line.empty() && line.front() == '\t') line.remove_prefix(1);
    }
    // A line continued from the previous one by a backslash is not a delimiter.
    const bool ends = !scan.bodyContinued && line == scan.body.delimiter;
    scan.bodyLine.clear();
    if (ends) {
      if (!scan.pending.empty()) {
        StartBody(scan);
      } else {
        scan.inBody = false;
        scan.bodyFrames.clear();
      }
      return;
    }
    if (!scan.body.quoted) {
      scan.bodyContinued = scan.bodyFrames.back().escape;
      Ctx c{scan, scan.bodyFrames, true};
      Deliver(c, 0, '\n');
    }
    return;
  }
  scan.newlineToken = false;
  Ctx c{scan, scan.frames, false};
  Deliver(c, 0, '\n');
  // The line's here-document bodies follow it, in order.
  if (scan.newlineToken && !scan.pending.empty()) StartBody(scan);
}

AnswerPlace PlaceOf(const ShellScan& scan) {
  AnswerPlace place;
  if (scan.inBody && scan.body.quoted) {
    place.quoting = AnswerQuoting::LiteralHereDocument;
    return place;
  }
  const Frames& frames = scan.inBody ? scan.bodyFrames : scan.frames;
  const ShellFrame& top = frames.back();
  place.quoting = QuotingAt(top);
  place.afterDollar = top.dollar;
  place.afterBackslash = top.escape;
  for (const ShellFrame& frame : frames) {
    if (frame.kind != ShellFrameKind::Script || frame.closer != '`') continue;
    ++place.backquotes;
    if (frame.outerBackslash) place.afterBackslash = true;
  }
  place.use = UseAt(scan, frames);
  return place;
}

std::size_t NotePlace(ShellScan& scan) {
  const std::size_t index = scan.places.size();
  scan.places.push_back(PlaceOf(scan));
  if (scan.inBody && scan.body.quoted) return index;
  Frames& frames = scan.inBody ? scan.bodyFrames : scan.frames;
  for (std::size_t i = frames.size(); i-- > 0;) {
    if (frames[i].kind == ShellFrameKind::Script) {
      frames[i].commandPlaces.push_back(index);
      break;
    }
  }
  return index;
}
