// Runs the lines through the loader's structure pass (structure.h: screens,
// selections, each selection's command lines) with its limits and encoding,
// and reports what the runner would silently drop, truncate or ignore, and
// where a command would run an answer as code: each block's command lines
// are parsed as the runner's batch is (batch_script.h).
#include "format/check/check.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>

#include "format/commands/batch_script.h"
#include "format/commands/choices.h"
#include "format/commands/substitute.h"
#include "format/encoding.h"
#include "format/line_kind.h"
#include "format/load_path.h"
#include "format/mdf_name.h"
#include "format/regular_file.h"
#include "format/structure.h"
#include "format/text/char_width.h"
#include "format/text/locale_text.h"
#include "format/text/menu_text.h"
#include "format/text/untrusted_text.h"
#include "format/text_file.h"

namespace {

enum class Problem : std::uint8_t {
  ScreenWithoutSelection,
  NinthScreen,
  NinthSelection,
  SelectionBeforeTitle,
  NoSelectionBefore,
  OutsideSelection,
  TenthGetInput,
  ReplacedDescription,
  TextCut,
  LineCut,
  NoEndMarker,
  MissingAnswer,
  AnswerNotExpanded,
  AnswerAsCode,
  AnswerAsCommand,
  AnswerInArithmetic,
  AnswerNamesFile,
  MissingFile,
  NoCommand,
  NoBoldLetter,
  SharedBoldLetter,
  UnknownKind,
  InvalidUtf8,
  NoScreens,
  Unreadable,
};

// Error: the menu cannot be shown, or a selection cannot work as written.
// Warning: something is dropped or truncated, and the rest works.
struct SeverityRule {
  Problem problem;
  Severity severity;
};
constexpr std::array<SeverityRule, 25> kSeverities = {{
    {Problem::ScreenWithoutSelection, Severity::Warning},
    {Problem::NinthScreen, Severity::Warning},
    {Problem::NinthSelection, Severity::Warning},
    {Problem::SelectionBeforeTitle, Severity::Warning},
    {Problem::NoSelectionBefore, Severity::Warning},
    {Problem::OutsideSelection, Severity::Warning},
    {Problem::TenthGetInput, Severity::Warning},
    {Problem::ReplacedDescription, Severity::Warning},
    {Problem::TextCut, Severity::Warning},
    {Problem::LineCut, Severity::Warning},
    {Problem::NoEndMarker, Severity::Warning},
    {Problem::MissingAnswer, Severity::Error},
    {Problem::AnswerNotExpanded, Severity::Warning},
    {Problem::AnswerAsCode, Severity::Warning},
    {Problem::AnswerAsCommand, Severity::Warning},
    {Problem::AnswerInArithmetic, Severity::Warning},
    {Problem::AnswerNamesFile, Severity::Warning},
    {Problem::MissingFile, Severity::Error},
    {Problem::NoCommand, Severity::Error},
    {Problem::NoBoldLetter, Severity::Warning},
    {Problem::SharedBoldLetter, Severity::Warning},
    {Problem::UnknownKind, Severity::Warning},
    {Problem::InvalidUtf8, Severity::Warning},
    {Problem::NoScreens, Severity::Error},
    {Problem::Unreadable, Severity::Error},
}};

Severity SeverityOf(Problem problem) {
  for (const SeverityRule& rule : kSeverities) {
    if (rule.problem == problem) return rule.severity;
  }
  return Severity::Error;
}

constexpr int kAnswerSlots = 9;
// A quoted text takes at most one terminal line, its "..." included.
constexpr int kQuotedColumns = 80;

// A text of the file for a message: as displayed, control codes as "?",
// one longer than a line shortened.
std::string Quoted(std::u32string_view text) {
  std::u32string shown(text);
  for (char32_t& ch : shown) {
    if (ch < 0x20 || ch == 0x7F) ch = U'?';
  }
  const std::u32string_view ellipsis = U"...";
  if (TextWidth(shown) > kQuotedColumns) {
    shown = FitColumns(shown, kQuotedColumns - TextWidth(ellipsis)) + std::u32string(ellipsis);
  }
  std::string out = "\"";
  for (const char32_t ch : shown) AppendUtf8(out, ch);
  return out + "\"";
}

// Limits count columns; for a text of only narrow characters, call them
// characters.
const char* LimitUnit(std::u32string_view text) {
  for (const char32_t ch : text) {
    if (CharWidth(ch) != 1) return "columns";
  }
  return "characters";
}

std::string CutMessage(const char* what, int limit, std::u32string_view whole,
                       std::u32string_view cut) {
  return std::string(what) + " longer than " + std::to_string(limit) + " " + LimitUnit(whole) +
         "; " + Quoted(cut) + " is cut";
}

const char* KindName(LineKind kind) {
  switch (kind) {
    case LineKind::Description:
      return "description";
    case LineKind::Password:
      return "password";
    case LineKind::LoadMdf:
      return "Load a MDF line";
    case LineKind::Execute:
      return "command";
    case LineKind::ExecPause:
      return "Exec/Pause command";
    case LineKind::OutputMsg:
      return "Output Msg line";
    case LineKind::GetInput:
      return "Get Input line";
    default:
      return "line";
  }
}

// What a selection's command lines have contained so far.
struct Block {
  bool live = false;  // the block belongs to a selection in the menu
  int selectionLine = 0;
  int getInputs = 0;
  bool acts = false;   // a command or a Load a MDF line
  bool loads = false;  // ends in a Load a MDF line, so its commands never run
  // The command lines as in the runner's batch, and each batch line's file
  // line: how the shell uses an answer is known only once the whole block
  // is read (a later "| sh" still changes it).
  BatchScript script;
  std::vector<int> fileLines;
  // Per slot, the choices of the list that fills it when the list contains
  // no answer reference: then the answer is the author's text, not the
  // user's. Empty for a typed answer.
  std::vector<std::u32string> choices[kAnswerSlots + 1];
};

// The first "%1"-"%9" of each slot in a line, parsed as the runner does: a
// "%" consumes the character after it, so "%%1" is not a reference.
std::vector<int> SlotsReferred(std::string_view content) {
  std::vector<int> slots;
  for (std::size_t i = content.find('%'); i != std::string_view::npos && i + 1 < content.size();
       i = content.find('%', i + 2)) {
    const char digit = content[i + 1];
    if (digit < '1' || digit > '9') continue;
    if (std::find(slots.begin(), slots.end(), digit - '0') == slots.end()) {
      slots.push_back(digit - '0');
    }
  }
  return slots;
}

struct Checker {
  std::vector<Diagnostic> out;
  TextEncoding encoding = TextEncoding::Ascii;
  bool fileMultibyte = false;
  std::string directory;

  // The structure as the loader builds it, and the current selection's
  // password joined so far.
  MenuStructure structure;
  std::u32string password;
  bool passwordCut = false;

  Block block;
  // The bold letter and line of each selection on the current screen.
  struct Bold {
    char32_t letter = 0;
    int line = 0;
  };
  Bold bolds[kMaxSelections + 1];

  void Report(int line, Problem problem, std::string message) {
    out.push_back({line, SeverityOf(problem), std::move(message)});
  }

  std::u32string Decode(std::string_view bytes) const { return DecodeMenuText(bytes, encoding); }

  void CloseBlock() {
    if (block.live && !block.acts) {
      Report(block.selectionLine, Problem::NoCommand,
             "selection with no command; choosing it runs nothing");
    }
    if (block.live && !block.loads) CheckAnswerUses();
    block = Block{};
  }

  void TakeSelection(int line, int selection, std::string_view content) {
    block.live = true;
    block.selectionLine = line;
    password.clear();
    passwordCut = false;
    const std::u32string name = Decode(content);
    CutTo(line, "selection name", name);
    CheckBoldLetter(line, selection, name);
  }

  // The runner finds a selection by the bold letter of its name as shown,
  // the first on the screen that has it; the left mouse button types the
  // highlighted selection's letter.
  void CheckBoldLetter(int line, int selection, const std::u32string& name) {
    const BoldLetter bold = BoldLetterOf(FitColumns(name, kMaxMenuText));
    bolds[selection] = {bold.letter, line};
    if (bold.letter == 0) {
      const bool cut = BoldLetterOf(name).letter != 0;
      Report(line, Problem::NoBoldLetter,
             std::string("no bold letter: ") +
                 (cut ? "the selection name's first capital letter is in the part that is cut"
                      : "no capital letter in the selection's name") +
                 "; only Enter runs it, not a letter or the left mouse button");
      return;
    }
    for (int k = 1; k < selection; ++k) {
      if (bolds[k].letter != bold.letter) continue;
      Report(line, Problem::SharedBoldLetter,
             "bold letter " + Quoted(std::u32string(1, bold.letter)) +
                 " shared with the selection on line " + std::to_string(bolds[k].line) +
                 "; the letter runs only that one, and so does the left mouse button on this one");
      return;
    }
  }

  void CutTo(int line, const char* what, const std::u32string& text) {
    const std::u32string kept = FitColumns(text, kMaxMenuText);
    if (kept.size() < text.size()) {
      Report(line, Problem::TextCut,
             CutMessage(what, kMaxMenuText, text, text.substr(kept.size())));
    }
  }

  void TakeDescription(int line, std::string_view content) {
    const std::u32string text = Decode(content);
    const std::u32string shown = U" " + text + U" ";
    const std::u32string kept = FitColumns(shown, kMaxMenuText);
    // Losing only the trailing blank truncates nothing of the text.
    if (kept.size() + 1 < shown.size()) {
      Report(line, Problem::TextCut,
             CutMessage("description", kMaxMenuText - 1, text, text.substr(kept.size() - 1)));
    }
  }

  void TakePassword(int line, std::string_view content) {
    const std::u32string text = DecodePassword(content, encoding);
    const std::size_t before = password.size();
    if (!passwordCut) password += text;
    const std::u32string kept = FitColumns(password, kMaxMenuText);
    if (passwordCut || kept.size() < password.size()) {
      const std::size_t from = passwordCut ? 0 : std::max(kept.size(), before) - before;
      Report(
          line, Problem::TextCut,
          CutMessage("password", kMaxMenuText, password, std::u32string_view(text).substr(from)));
      password = kept;
      passwordCut = true;
    }
  }

  void CheckAnswers(int line, std::string_view content) {
    for (const int slot : SlotsReferred(content)) {
      if (slot <= block.getInputs) continue;
      const std::string before = block.getInputs == 0
                                     ? "no Get Input line"
                                     : "only " + std::to_string(block.getInputs) +
                                           " Get Input line" + (block.getInputs == 1 ? "" : "s");
      Report(line, Problem::MissingAnswer,
             "%" + std::to_string(slot) + " but " + before + " before it; it becomes a blank");
    }
  }

  bool Typed(int slot) const { return block.choices[slot].empty(); }

  // Whether the answer of `slot` may be a non-number where the block uses it
  // in arithmetic. A list's choices are tried as the runner would use them:
  // the batch is refused for a non-number before anything else, and the
  // other slots hold a number.
  bool MayRefuseArithmetic(int slot) const {
    if (Typed(slot)) return true;
    InputVariables vars;
    // assign, not = U"0": gcc 12 gives a false -Wrestrict warning.
    for (int other = 1; other <= kAnswerSlots; ++other) vars.slots[other].assign(1, U'0');
    std::vector<std::string> batch;
    for (const std::u32string& choice : block.choices[slot]) {
      vars.slots[slot] = FitColumns(choice, kMaxAnswerColumns);
      if (AssembleBatch(block.script, vars, "M", batch) == BatchRefusal::NotANumber) return true;
    }
    return false;
  }

  // Checks how the shell uses each answer the block's commands reference:
  // one diagnostic per slot and problem on a line.
  void CheckAnswerUses() {
    struct Told {
      int line;
      int slot;
      Problem problem;
    };
    std::vector<Told> told;
    const BatchScript& script = block.script;
    for (std::size_t i = 0; i < script.references.size(); ++i) {
      const AnswerReference& ref = script.references[i];
      if (!ref.filled) continue;  // a blank, reported as a missing answer
      const AnswerPlace& place = PlaceOfReference(script, i);
      const int slot = ref.slot;
      const std::string name = "%" + std::to_string(slot);
      Problem problem;
      std::string message;
      if (place.quoting == AnswerQuoting::LiteralHereDocument) {
        problem = Problem::AnswerNotExpanded;
        message = name + " in a here-document with a quoted delimiter; the command gets ${" +
                  AnswerVariable(slot) + "}, not the answer";
      } else if (place.use == AnswerUse::ShellCode && Typed(slot)) {
        problem = Problem::AnswerAsCode;
        message = name + " is run as shell code; whoever types the answer can run any command";
      } else if (place.use == AnswerUse::CommandName && Typed(slot)) {
        problem = Problem::AnswerAsCommand;
        message = name + " is the command's name; whoever types the answer picks the command";
      } else if (place.use == AnswerUse::Arithmetic) {
        if (!MayRefuseArithmetic(slot)) continue;
        problem = Problem::AnswerInArithmetic;
        message =
            name + " in arithmetic; the answer must be a number, or the selection refuses to run";
      } else {
        continue;
      }
      const int line = block.fileLines[ref.line];
      const bool again = std::any_of(told.begin(), told.end(), [&](const Told& t) {
        return t.line == line && t.slot == slot && t.problem == problem;
      });
      if (again) continue;
      told.push_back({line, slot, problem});
      Report(line, problem, std::move(message));
    }
  }

  // A file name made of a typed answer lets the user choose any file to load.
  void CheckNamedByAnswer(int line, std::string_view content) {
    for (const int slot : SlotsReferred(content)) {
      if (slot > block.getInputs || !Typed(slot)) continue;
      Report(line, Problem::AnswerNamesFile,
             "Load a MDF takes its name from %" + std::to_string(slot) +
                 "; whoever types the answer picks the file");
    }
  }

  void CheckLoadedFile(int line, std::string_view content) {
    // A name made of answers is known only when the selection runs.
    if (content.find('%') != std::string_view::npos) return;
    const std::string name = AddMdfExtension(ToLocaleBytes(Decode(content)));
    const std::string path = LoadPath(directory, name);
    const OpenedFile opened = ProbeRegularFile(path);
    if (opened.error == 0) return;
    const std::string shown = Quoted(FromLocaleBytes(name));
    if (opened.kind != FileKind::Regular) {
      const std::string_view word = FileKindWord(opened.kind);
      Report(line, Problem::MissingFile,
             "Load a MDF names " + shown + ", which is " +
                 (word.empty() ? std::string("not a file")
                               : "a " + std::string(word) + ", not a file"));
      return;
    }
    Report(line, Problem::MissingFile,
           "Load a MDF names " + shown + ", which cannot be opened: " + ErrnoText(opened.error));
  }

  // A command line of a selection in the menu: `content` as the runner reads
  // it.
  void TakeBlockLine(int line, LineKind kind, std::string_view content) {
    CheckAnswers(line, content);
    switch (kind) {
      case LineKind::GetInput:
        if (block.getInputs == kAnswerSlots) {
          Report(line, Problem::TenthGetInput,
                 "a tenth Get Input line; there are 9 answers at most, it is never asked");
        } else {
          ++block.getInputs;
          // Only a list without "%" is purely the author's text.
          if (!content.empty() && content.find('%') == std::string_view::npos) {
            block.choices[block.getInputs] =
                SplitChoices(DecodeShownLine(content, encoding, /*actingControls=*/false));
            if (block.choices[block.getInputs].empty())
              block.choices[block.getInputs].emplace_back();
          }
        }
        break;
      case LineKind::Execute:
      case LineKind::ExecPause: {
        block.acts = true;
        InputVariables vars;
        vars.nextSlot = block.getInputs + 1;
        AddCommandLine(block.script, content, vars, encoding);
        block.fileLines.push_back(line);
        if (kind == LineKind::ExecPause) {
          AddCommandLine(block.script, "pause", vars);
          block.fileLines.push_back(line);
        }
        break;
      }
      case LineKind::LoadMdf:
        block.acts = true;
        block.loads = true;
        CheckNamedByAnswer(line, content);
        CheckLoadedFile(line, content);
        break;
      default:
        break;
    }
  }

  void CheckEncoding(int line, std::string_view bytes) {
    EncodingScan scan;
    ScanBytes(scan, bytes);
    if (!scan.invalid && scan.need == 0) return;
    if (encoding == TextEncoding::Utf8) {
      Report(line, Problem::InvalidUtf8, "invalid UTF-8; the runner shows \xEF\xBF\xBD for it");
    } else if (fileMultibyte) {
      Report(line, Problem::InvalidUtf8,
             "invalid UTF-8 in a UTF-8 file; the whole file is read as code page 437");
    }
  }

  // Reports a structure finding in the check's words. `whole` and `cut` are
  // the finding's line, whole and as the loader reads it.
  void TellStructure(const StructureFinding& f, std::string_view whole, std::string_view cut) {
    switch (f.problem) {
      case StructureProblem::ScreenWithoutSelection:
        Report(f.line, Problem::ScreenWithoutSelection,
               "title with no selection under it; the screen is dropped");
        return;
      case StructureProblem::NinthScreen:
        Report(f.line, Problem::NinthScreen,
               "a ninth screen; only 8 are shown, this one and those after it are dropped");
        return;
      case StructureProblem::NinthSelection:
        Report(f.line, Problem::NinthSelection,
               "more than 8 selections on this screen; this one is dropped");
        return;
      case StructureProblem::SelectionBeforeTitle:
        Report(f.line, Problem::SelectionBeforeTitle,
               "selection before the first title; it is dropped");
        return;
      case StructureProblem::NoSelectionBefore:
        Report(f.line, Problem::NoSelectionBefore,
               std::string(KindName(f.kind)) + " with no selection before it; it is ignored");
        return;
      case StructureProblem::OutsideSelection:
        TellOutside(f);
        return;
      case StructureProblem::ReplacedDescription:
        Report(f.line, Problem::ReplacedDescription,
               "description replaced by the one on line " + std::to_string(f.other));
        return;
      case StructureProblem::LineCut:
        Report(f.line, Problem::LineCut,
               std::string("line longer than ") + std::to_string(kMaxLineLength) +
                   (encoding == TextEncoding::Utf8 ? " bytes; " : " characters; ") +
                   Quoted(Decode(whole.substr(cut.size()))) + " is cut");
        return;
      case StructureProblem::EmptyLine:
        Report(f.line, Problem::UnknownKind, "empty line; it has no line kind and is ignored");
        return;
      case StructureProblem::UnknownKind:
        Report(f.line, Problem::UnknownKind,
               "unknown line kind " + Quoted(Decode(cut.substr(0, 1))) + "; the line is ignored");
        return;
      case StructureProblem::NoEndMarker:
        Report(f.line, Problem::NoEndMarker,
               "no end marker: no End of MDF line (#) after the last selection");
        return;
      case StructureProblem::NoScreens:
        Report(0, Problem::NoScreens, "no menu screens: no title with a selection under it");
        return;
    }
  }

  void TellOutside(const StructureFinding& f) {
    const bool asks = f.kind == LineKind::GetInput;
    const std::string where = f.other == 0 ? " with no selection before it"
                                           : " after line " + std::to_string(f.other) +
                                                 " ended the selection's lines";
    Report(f.line, asks ? Problem::NoSelectionBefore : Problem::OutsideSelection,
           KindName(f.kind) + where + "; it is never " + (asks ? "asked" : "read"));
  }

  void TellFindings(std::string_view whole, std::string_view cut) {
    for (const StructureFinding& f : structure.findings) TellStructure(f, whole, cut);
    structure.findings.clear();
  }

  void TakeLine(int line, std::string_view whole) {
    CheckEncoding(line, whole);
    // What the loader sees of the line: its first 255 bytes.
    std::string_view cut = whole.substr(0, std::min(whole.size(), kMaxLineLength));
    if (encoding == TextEncoding::Utf8) cut = UncutUtf8Line(cut);
    const LineKind kind = ClassifyLine(cut);
    const std::string_view content = cut.empty() ? cut : cut.substr(1);
    const LinePlace place = TakeStructureLine(structure, cut, whole.size() > kMaxLineLength);
    // A Load a MDF line is processed before its selection's lines end.
    if (place.endsSelection && kind != LineKind::LoadMdf) CloseBlock();
    TellFindings(whole, cut);
    switch (place.role) {
      case LineRole::Title:
        CutTo(line, "title", Decode(content));
        return;
      case LineRole::Selection:
        TakeSelection(line, place.selection, content);
        return;
      case LineRole::Description:
        TakeDescription(line, content);
        return;
      case LineRole::Password:
        TakePassword(line, content);
        return;
      case LineRole::Command:
        TakeBlockLine(line, kind, content);
        if (place.endsSelection) CloseBlock();
        return;
      case LineRole::EndOfMdf:
      case LineRole::Comment:
      case LineRole::Ignored:
        return;
    }
  }

  void Finish() {
    CloseBlock();
    FinishStructure(structure);
    TellFindings({}, {});
  }
};

}  // namespace

CheckedLines CheckLinesAndStructure(const std::vector<std::string>& lines, bool bom,
                                    const std::string& directory) {
  Checker checker;
  checker.directory = directory;
  // The encoding is detected over the whole file, as the runner does.
  EncodingScan scan;
  if (bom) ScanBytes(scan, kUtf8Bom);
  for (const std::string& line : lines) {
    ScanBytes(scan, line);
    ScanBytes(scan, "\n");
  }
  checker.encoding = ScannedEncoding(scan);
  checker.fileMultibyte = scan.multibyte;
  int number = 0;
  for (const std::string& line : lines) checker.TakeLine(++number, line);
  checker.Finish();
  // Sort by line, keeping each line's diagnostics in order found. Not
  // stable_sort: its temporary buffer comes from a nothrow new, which may
  // not pair with the program's own delete.
  std::vector<std::size_t> order(checker.out.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    const int la = checker.out[a].line, lb = checker.out[b].line;
    return la != lb ? la < lb : a < b;
  });
  CheckedLines checked;
  checked.diagnostics.reserve(order.size());
  for (const std::size_t i : order) checked.diagnostics.push_back(std::move(checker.out[i]));
  checked.structure = std::move(checker.structure);
  return checked;
}

std::vector<Diagnostic> CheckLines(const std::vector<std::string>& lines, bool bom,
                                   const std::string& directory) {
  return CheckLinesAndStructure(lines, bom, directory).diagnostics;
}

std::vector<Diagnostic> CheckDefinitionFile(std::string& name) {
  name = AddMdfExtension(name);
  TextReader reader;
  reader.maxLength = kWholeLines;
  if (const int err = OpenTextReader(reader, name)) {
    const std::string_view word = FileKindWord(reader.kind);
    std::string message = "cannot be read: " + ErrnoText(err);
    if (reader.kind != FileKind::Regular) {
      message =
          word.empty() ? "not a regular file" : "not a regular file but a " + std::string(word);
    }
    return {{0, SeverityOf(Problem::Unreadable), message}};
  }
  std::vector<std::string> lines;
  std::string line;
  while (ReadTextLine(reader, line)) lines.push_back(line);
  const int readError = reader.error;
  CloseTextReader(reader);
  if (readError != 0) {
    return {{0, SeverityOf(Problem::Unreadable), "cannot be read: " + ErrnoText(readError)}};
  }
  return CheckLines(lines, reader.scan.bom, DirectoryOfFile(name));
}

std::string FormatDiagnostic(const std::string& name, const Diagnostic& diagnostic) {
  // The name and quoted file text go to a stream that is often a terminal:
  // neutralise their control codes.
  std::string text = StreamText(name);
  if (diagnostic.line > 0) text += ":" + std::to_string(diagnostic.line);
  return text + ": " + SeverityWord(diagnostic.severity) + ": " +
         StreamText(DecodeText(diagnostic.message, TextEncoding::Utf8));
}

const char* SeverityWord(Severity severity) {
  return severity == Severity::Error ? "error" : "warning";
}

int CheckStatus(const std::vector<Diagnostic>& diagnostics) {
  int status = 0;
  for (const Diagnostic& d : diagnostics) {
    status = std::max(status, d.severity == Severity::Error ? 2 : 1);
  }
  return status;
}
