// %1 to %9 in a line of a selection's block, replaced by the answers.
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "console/locale_text.h"
#include "format/text_file.h"
#include "runner/dialogs.h"
#include "runner/menu_text.h"
#include "runner/shell_word.h"

namespace {

// Where the menu's own text of a command line stands in sh's quoting when a
// reference comes: an answer must be written so that it stays one literal
// word there. A plain shell word alone would be read as code inside the
// line's own "..." or '...', or after its backslash.
enum class Quoting { Plain, PlainEscape, Single, Double, DoubleEscape };

// A command substitution, $(...) or `...`, starts afresh in sh's quoting,
// even inside the line's double quotes; each nesting keeps its own place.
struct Level {
  Quoting quoting = Quoting::Plain;
  char closer = 0;  // ')' or '`'; 0 for the line itself
  int parens = 0;   // open parentheses of a $(...), its own included
  int braces = 0;   // ${ opened within the line's "..." and not yet closed
};

struct LineSyntax {
  std::vector<Level> levels{Level{}};
  bool afterDollar = false;  // the last character was a $ that sh acts on
  // The line's own backslashes inside `...` are taken away once more before
  // the inner command is read; from there on the place is a guess.
  bool guessed = false;
};

void Open(LineSyntax& syntax, char closer) {
  syntax.levels.push_back(Level{Quoting::Plain, closer, closer == ')' ? 1 : 0});
}

void Close(LineSyntax& syntax) {
  if (syntax.levels.size() > 1) syntax.levels.pop_back();
}

bool InBackquotes(const LineSyntax& syntax) {
  for (const Level& level : syntax.levels) {
    if (level.closer == '`') return true;
  }
  return false;
}

// Each branch returns at once: opening a level moves `level`.
void After(LineSyntax& syntax, char ch) {
  const bool dollar = syntax.afterDollar;
  syntax.afterDollar = ch == '$';
  Level& level = syntax.levels.back();
  if (ch == '\\' && InBackquotes(syntax)) syntax.guessed = true;
  switch (level.quoting) {
    case Quoting::Plain:
      switch (ch) {
        case '\\':
          level.quoting = Quoting::PlainEscape;
          return;
        case '\'':
          level.quoting = Quoting::Single;
          return;
        case '"':
          level.quoting = Quoting::Double;
          return;
        case '`':
          return level.closer == '`' ? Close(syntax) : Open(syntax, '`');
        case '(':
          if (dollar) return Open(syntax, ')');
          if (level.closer == ')') ++level.parens;
          return;
        case ')':
          if (level.closer == ')' && --level.parens == 0) Close(syntax);
          return;
        default:
          return;
      }
    case Quoting::PlainEscape:
      syntax.afterDollar = false;
      level.quoting = Quoting::Plain;
      return;
    case Quoting::Single:
      syntax.afterDollar = false;
      if (ch == '\'') level.quoting = Quoting::Plain;
      return;
    case Quoting::Double:
      switch (ch) {
        case '\\':
          level.quoting = Quoting::DoubleEscape;
          return;
        case '"':
          level.quoting = Quoting::Plain;
          return;
        case '`':
          return Open(syntax, '`');
        case '(':
          if (dollar) Open(syntax, ')');
          return;
        case '{':
          if (dollar) ++level.braces;
          return;
        case '}':
          if (level.braces > 0) --level.braces;
          return;
        default:
          return;
      }
    case Quoting::DoubleEscape:
      syntax.afterDollar = false;
      level.quoting = Quoting::Double;
      return;
  }
}

// The line's backslash went to the answer's first character: what follows
// stands where the backslash did.
void AfterAnswer(LineSyntax& syntax) {
  syntax.afterDollar = false;
  Quoting& q = syntax.levels.back().quoting;
  if (q == Quoting::PlainEscape) q = Quoting::Plain;
  if (q == Quoting::DoubleEscape) q = Quoting::Double;
}

// An answer as the locale's bytes of each of its characters.
using Characters = std::span<const std::string_view>;

std::string Joined(Characters answer) {
  std::string text;
  for (const std::string_view ch : answer) text += ch;
  return text;
}

// Inside the line's own single quotes: everything is literal but the quote,
// which leaves the quotes for one escaped quote and comes back.
std::string InSingleQuotes(Characters answer, std::size_t room) {
  std::string text;
  for (const std::string_view ch : answer) {
    std::string piece;
    for (const char b : ch)
      piece += b == '\'' ? std::string_view("'\\''") : std::string_view(&b, 1);
    if (text.size() + piece.size() > room) break;
    text += piece;
  }
  return text;
}

// Where an answer goes: the quoting there, whether the line's own $ comes
// right before it, and whether a ${...} opened within the line's "..." is
// still open.
struct Place {
  Quoting quoting = Quoting::Plain;
  bool afterDollar = false;
  bool inBraces = false;
};

// Of the characters a plain word may hold, the ones that leave a $ before
// them a $; the others (a name's letters, digits and _, the special @ and -)
// would make it a parameter.
bool LeavesDollarAlone(std::string_view ch) {
  return ch.size() == 1 && std::string_view("./:,+=%").find(ch[0]) != std::string_view::npos;
}

// The answer as sh should read it at this place, in at most `room` bytes,
// always complete (a cut never leaves a quote open or splits a character).
std::string ForCommand(Characters answer, const Place& place, std::size_t room) {
  if (answer.empty() || room == 0) return {};
  switch (place.quoting) {
    case Quoting::Plain: {
      const std::string word = ShellWordWithin(answer, room);
      if (!place.afterDollar || word.empty() || LeavesDollarAlone(word.substr(0, 1))) return word;
      // A backslash keeps the first character of a plain word literal (HOME
      // must not make $HOME). Before quotes it would quote the quote; there
      // an empty "" stands between, since $'...' would let some shells read
      // backslashes in the answer as escapes, the closing quote included.
      const std::string_view between = word[0] == '\'' ? "\"\"" : "\\";
      if (room <= between.size()) return {};
      const std::string after = ShellWordWithin(answer, room - between.size());
      return after.empty() ? std::string() : std::string(between) + after;
    }
    case Quoting::Single:
      return InSingleQuotes(answer, room);
    case Quoting::Double: {
      // A backslash before each \\ ` " $ keeps the answer literal within the
      // line's "...", where '...' would not; within a ${...} there also
      // before a }, which would end it. After the line's $ an answer such as
      // (id) or HOME must not make it $(id) or $HOME: "" stands between.
      const bool guard = place.afterDollar && !LeavesDollarAlone(answer.front());
      std::string text = guard ? "\"\"" : "";
      for (const std::string_view ch : answer) {
        std::string piece;
        for (const char b : ch) {
          if (b == '\\' || b == '`' || b == '"' || b == '$' || (b == '}' && place.inBraces)) {
            piece += '\\';
          }
          piece += b;
        }
        if (text.size() + piece.size() > room) break;
        text += piece;
      }
      return guard && text.size() == 2 ? std::string() : text;
    }
    case Quoting::PlainEscape:
    case Quoting::DoubleEscape: {
      // The line's backslash takes the first character literally, whatever
      // it is; the rest follows as at the place before the backslash.
      const std::string_view first = answer.front();
      if (first.size() > room) return {};
      Place rest = place;
      rest.quoting = place.quoting == Quoting::PlainEscape ? Quoting::Plain : Quoting::Double;
      rest.afterDollar = false;
      return std::string(first) + ForCommand(answer.subspan(1), rest, room - first.size());
    }
  }
  return {};
}

// Inside `...` sh first takes away a backslash before \\, ` or $: the word's
// own backslashes and backquotes are doubled for each such level.
std::string ThroughBackquotes(std::string word, const LineSyntax& syntax) {
  for (const Level& level : syntax.levels) {
    if (level.closer != '`') continue;
    std::string escaped;
    for (const char ch : word) {
      if (ch == '\\' || ch == '`') escaped += '\\';
      escaped += ch;
    }
    word = std::move(escaped);
  }
  return word;
}

// The longest start of the answer whose word fits in `room` here. Where the
// place is a guess, only an answer that is the same word anywhere goes in.
std::string AnswerAt(Characters answer, const LineSyntax& syntax, std::size_t room) {
  if (syntax.guessed) {
    // Such a word is ASCII: its bytes are its characters.
    const std::string text = Joined(answer);
    return ShellWord(text) == text ? text.substr(0, room) : std::string();
  }
  for (std::size_t take = answer.size(); take > 0; --take) {
    const Level& level = syntax.levels.back();
    const Place place{level.quoting, syntax.afterDollar, level.braces > 0};
    const std::string word = ThroughBackquotes(ForCommand(answer.first(take), place, room), syntax);
    if (word.size() <= room) return word;
  }
  return {};
}

// An answer as the locale's bytes, and where each of its characters ends.
struct LocaleAnswer {
  std::string bytes;
  std::vector<std::size_t> ends;
};

LocaleAnswer ToLocaleAnswer(std::u32string_view answer) {
  LocaleAnswer out;
  for (const char32_t ch : answer) {
    out.bytes += ToLocaleBytes(std::u32string_view(&ch, 1));
    out.ends.push_back(out.bytes.size());
  }
  return out;
}

// The answer's characters, as views into its bytes.
std::vector<std::string_view> CharactersOf(const LocaleAnswer& answer) {
  std::vector<std::string_view> characters;
  std::size_t start = 0;
  for (const std::size_t end : answer.ends) {
    characters.push_back(std::string_view(answer.bytes).substr(start, end - start));
    start = end;
  }
  return characters;
}

}  // namespace

void SubstituteParameters(std::u32string& line, const InputVariables& vars) {
  if (line.size() > kMaxLineLength) line.resize(kMaxLineLength);
  std::u32string out;
  for (std::size_t pos = 0; pos < line.size() && out.size() < kMaxLineLength; ++pos) {
    const char32_t ch = line[pos];
    if (ch != U'%') {
      out += ch;
      continue;
    }
    const char32_t named = pos + 1 < line.size() ? line[pos + 1] : U'\0';
    ++pos;  // the character after the "%" goes with it, whatever it is
    if (named >= U'1' && named <= U'9') {
      out += vars.slots[named - U'0'].substr(0, kMaxLineLength - out.size());
    } else if (named == U'%') {
      out += U'%';
    }
  }
  line = std::move(out);
}

void SubstituteCommandParameters(std::string& line, const InputVariables& vars,
                                 TextEncoding lineEncoding) {
  const bool utf8 = lineEncoding == TextEncoding::Utf8;
  if (line.size() > kMaxLineLength) {
    line.resize(kMaxLineLength);
    if (utf8) line.resize(line.size() - CutUtf8Tail(line));
  }
  LocaleAnswer answers[10];
  for (int slot = 1; slot <= 9; ++slot) answers[slot] = ToLocaleAnswer(vars.slots[slot]);
  std::string out;
  LineSyntax syntax;
  // Where the line's own bytes since the last answer begin in `out`.
  std::size_t ownFrom = 0;
  bool cut = false;
  for (std::size_t pos = 0; pos < line.size(); ++pos) {
    if (out.size() >= kMaxLineLength) {
      cut = true;
      break;
    }
    const char ch = line[pos];
    if (ch != '%') {
      out += ch;
      After(syntax, ch);
      continue;
    }
    const char named = pos + 1 < line.size() ? line[pos + 1] : '\0';
    // The character after the "%" goes with it, whatever it is: in a UTF-8
    // file all of its bytes.
    pos += utf8 && pos + 1 < line.size()
               ? DecodeUtf8Char(std::string_view(line).substr(pos + 1)).length
               : 1;
    if (named >= '1' && named <= '9') {
      const std::string word =
          AnswerAt(CharactersOf(answers[named - '0']), syntax, kMaxLineLength - out.size());
      out += word;
      if (!word.empty()) AfterAnswer(syntax);
      ownFrom = out.size();
    } else if (named == '%') {
      out += '%';
    }
  }
  // Answers made the line longer: the cut may have split one of its own
  // characters after the last of them.
  if (cut && utf8) out.resize(out.size() - CutUtf8Tail(std::string_view(out).substr(ownFrom)));
  line = std::move(out);
}
