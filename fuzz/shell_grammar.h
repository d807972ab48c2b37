// Command lines of a selection's block built out of sh constructs that a
// fuzz input's bytes choose, each %n in them with the place where it stands
// as the construct that holds it knows it: words, single and double
// quotes, ${...} forms nested in "...", $(...), backquotes (with \"...\"
// inside when they stand in "..."), here-documents (quoted delimiters, <<-,
// two on a line, one whose delimiter is a reference), case in $(...),
// $((...)), comments, and strings and here-documents that go on over lines
// or never close, with %1-%9, %% and stray %x anywhere. The constructs'
// own bytes are ASCII.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace grammar {

// The file's text stops growing here: every construct open is closed.
inline constexpr std::size_t kBudget = 2500;
inline constexpr int kMaxDepth = 6;

// Where a %n stands, as the grammar that put it there knows it.
enum class Where : std::uint8_t {
  Unquoted,
  Double,       // "...", or a ${...} within it
  Single,       // '...'
  Here,         // an expanding here-document's body
  LiteralHere,  // the body of one with a quoted delimiter
  Arithmetic,   // $((...))
  Unknown,      // a comment, or anything after a line that was cut
};

inline const char* WhereName(Where where) {
  switch (where) {
    case Where::Unquoted:
      return "unquoted";
    case Where::Double:
      return "double-quoted";
    case Where::Single:
      return "single-quoted";
    case Where::Here:
      return "here-document";
    case Where::LiteralHere:
      return "literal here-document";
    case Where::Arithmetic:
      return "arithmetic";
    case Where::Unknown:
      break;
  }
  return "unknown";
}

struct Ref {
  int slot = 0;
  Where where = Where::Unknown;
  bool afterBackslash = false;  // a backslash of the line's that sh acts on comes right before
  bool afterDollar = false;     // so does a $ of the line's that sh acts on
  bool backquotes = false;      // within `...`, where our backslashes come in other numbers
};

// A part of a command line: the file's bytes, and what the batch must hold
// for them (for a reference: one of its forms).
struct Piece {
  std::string file;
  std::string text;
  bool isRef = false;
  Ref ref;
};

using Line = std::vector<Piece>;

struct Ctx {
  Where where = Where::Unquoted;
  int depth = 0;
  bool top = false;         // the script's own level: a here-document may start
  bool backquotes = false;  // within `...`
  // Within `...` that stand in "...": \" there is a " of the script inside.
  bool escapedQuotes = false;
  bool oneLine = false;  // no line may end here
};

struct Gen {
  const std::uint8_t* data = nullptr;
  std::size_t size = 0;
  std::size_t pos = 0;
  std::vector<Line> lines = std::vector<Line>(1);
  std::size_t bytes = 0;
  // The block ends here, whatever is open: nothing more is written.
  bool stopped = false;
};

inline std::uint8_t Byte(Gen& g) {
  return g.pos < g.size ? g.data[g.pos++] : 0;
}

// One of n choices; 0, which closes what is open, once the input or the
// budget is spent.
inline int Choose(Gen& g, int n) {
  if (g.stopped || g.bytes > kBudget) return 0;
  return Byte(g) % n;
}

inline void Put(Gen& g, std::string_view file, std::string_view text) {
  if (g.stopped) return;
  g.lines.back().push_back(Piece{std::string(file), std::string(text), false, {}});
  g.bytes += file.size();
}

inline void Text(Gen& g, std::string_view text) {
  Put(g, text, text);
}

template <std::size_t N>
inline void OneOf(Gen& g, const char* const (&texts)[N]) {
  Text(g, texts[Byte(g) % N]);
}

inline void EndLine(Gen& g) {
  if (g.stopped) return;
  g.lines.emplace_back();
}

inline bool ShActsOnBackslash(Where where) {
  return where == Where::Unquoted || where == Where::Double || where == Where::Here;
}

inline void Reference(Gen& g, const Ctx& c, bool afterBackslash = false, bool afterDollar = false) {
  if (g.stopped) return;
  Ref ref;
  ref.slot = 1 + Byte(g) % 9;
  ref.where = c.where;
  ref.afterBackslash = afterBackslash;
  ref.afterDollar = afterDollar;
  ref.backquotes = c.backquotes;
  g.lines.back().push_back(Piece{"%" + std::to_string(ref.slot), "", true, ref});
  g.bytes += 2;
}

// Nothing but %%, a stray %x, or a % last on the line.
inline void Percents(Gen& g, const Ctx& c) {
  static const char* const kStray[] = {"%0", "%a", "%Z", "%."};
  switch (Byte(g) % 3) {
    case 0:
      Put(g, "%%", "%");
      return;
    case 1:
      Put(g, kStray[Byte(g) % std::size(kStray)], "");
      return;
    default:
      if (c.oneLine) return;
      Put(g, "%", "");
      EndLine(g);
      return;
  }
}

// A $ of the line's right before a %n, perhaps with stray %x between.
inline void DollarReference(Gen& g, const Ctx& c) {
  Text(g, c.where == Where::Unquoted ? " x$" : "$");
  while (Byte(g) % 4 == 3) Put(g, "%a", "");
  Reference(g, c, false, ShActsOnBackslash(c.where));
}

// A backslash of the line's right before a %n.
inline void BackslashReference(Gen& g, const Ctx& c) {
  Text(g, c.where == Where::Unquoted ? " C:\\" : "\\");
  Reference(g, c, ShActsOnBackslash(c.where), false);
}

inline constexpr const char* kWords[] = {" echo", " cat", " x",   " ab", " f.txt",
                                         " -n",   " --",  " y=1", " A1"};

inline void Script(Gen& g, const Ctx& c);
inline void DoubleQuoted(Gen& g, const Ctx& c);

inline Ctx Inner(const Ctx& c, Where where) {
  Ctx in = c;
  in.where = where;
  in.depth = c.depth + 1;
  in.top = false;
  return in;
}

inline void SingleQuoted(Gen& g, const Ctx& c) {
  // Within backquotes sh takes backslashes before the quotes, and a
  // backquote ends them: neither goes into the text there.
  static const char* const kText[] = {"a", " ", "\"", "$", "#", "(", ")", ";", "`", "\\", "$(x)"};
  const std::size_t texts = c.backquotes ? std::size(kText) - 3 : std::size(kText);
  const Ctx s = Inner(c, Where::Single);
  Text(g, "'");
  for (;;) {
    switch (Choose(g, 9)) {
      case 0:
        Text(g, "'");
        return;
      case 8:
        g.stopped = true;
        return;
      case 1:
      case 2:
        Text(g, kText[Byte(g) % texts]);
        break;
      case 3:
        Reference(g, s);
        break;
      case 4:
        DollarReference(g, s);
        break;
      case 5:
        if (!c.backquotes) BackslashReference(g, s);
        break;
      case 6:
        if (!c.oneLine) EndLine(g);
        break;
      default:
        Percents(g, s);
        break;
    }
  }
}

inline void CommandSubstitution(Gen& g, const Ctx& c) {
  if (c.depth >= kMaxDepth) return;
  Text(g, "$(");
  Script(g, Inner(c, Where::Unquoted));
  Text(g, ")");
}

inline void Backquotes(Gen& g, const Ctx& c) {
  if (c.depth >= kMaxDepth || c.backquotes) return;
  Ctx in = Inner(c, Where::Unquoted);
  in.backquotes = true;
  in.escapedQuotes = c.where == Where::Double;
  Text(g, "`");
  Script(g, in);
  Text(g, "`");
}

// ${x...} with its word, in the quoting `c` gives it.
inline void Brace(Gen& g, const Ctx& c) {
  if (c.depth >= kMaxDepth) return;
  struct Op {
    const char* text;
    int percents;  // a % of sh's is %% in the file
    bool pattern;
  };
  static const Op kOps[] = {{":-", 0, false}, {"-", 0, false}, {":+", 0, false}, {":=", 0, false},
                            {"#", 0, true},   {"##", 0, true}, {"", 1, true},    {"", 2, true}};
  const Op& op = kOps[Byte(g) % std::size(kOps)];
  Text(g, std::string("${x") + op.text);
  for (int i = 0; i < op.percents; ++i) Put(g, "%%", "%");
  Ctx in = Inner(c, c.where);
  in.oneLine = true;
  for (;;) {
    switch (Choose(g, 9)) {
      case 0:
        Text(g, "}");
        return;
      case 1:
        OneOf(g, {"a", "b c", "/", "*"});
        break;
      case 2:
      case 3:
        Reference(g, in);
        break;
      case 4:
        if (c.where != Where::Here) DoubleQuoted(g, in);
        break;
      case 5:
        // Outside "..." quotes; within it (and but for a pattern, which
        // the shells read apart) an ordinary character.
        if (c.where == Where::Unquoted) {
          SingleQuoted(g, in);
        } else if (c.where == Where::Double && !op.pattern) {
          Text(g, "'");
        }
        break;
      case 6:
        Brace(g, in);
        break;
      case 7:
        CommandSubstitution(g, in);
        break;
      default:
        if (Byte(g) % 2) {
          Put(g, "%%", "%");
        } else {
          Put(g, "%0", "");
        }
        break;
    }
  }
}

inline void Arithmetic(Gen& g, const Ctx& c) {
  const Ctx in = Inner(c, Where::Arithmetic);
  Text(g, "$((");
  for (;;) {
    switch (Byte(g) % 3) {
      case 0:
        Text(g, "1");
        break;
      case 1:
        Text(g, "x");
        break;
      default:
        Reference(g, in);
        break;
    }
    if (Choose(g, 3) == 0) break;
    OneOf(g, {" + ", "*", "-"});
  }
  Text(g, "))");
}

// $(case WORD in PATTERN) COMMANDS;; ... esac), its parts on one line or
// over several.
inline void Case(Gen& g, const Ctx& c) {
  if (c.depth >= kMaxDepth) return;
  Ctx in = Inner(c, Where::Unquoted);
  const auto separate = [&] {
    if (!c.oneLine && Byte(g) % 2) {
      EndLine(g);
    } else {
      Text(g, " ");
    }
  };
  Text(g, "$(case");
  switch (Byte(g) % 3) {
    case 0:
      OneOf(g, kWords);
      break;
    case 1:
      Text(g, " ");
      Reference(g, in);
      break;
    default:
      Text(g, " ");
      DoubleQuoted(g, in);
      break;
  }
  Text(g, " in");
  while (Choose(g, 3) != 0) {
    separate();
    switch (Byte(g) % 4) {
      case 0:
        OneOf(g, {"x", "a*", "ab|cd", "-n"});
        break;
      case 1:
        Reference(g, in);
        break;
      case 2:
        SingleQuoted(g, in);
        break;
      default:
        Text(g, "x|");
        Reference(g, in);
        break;
    }
    Text(g, ")");
    Ctx commands = in;
    commands.oneLine = true;
    Script(g, commands);
    Text(g, " ;;");
  }
  separate();
  Text(g, "esac)");
}

inline void DoubleQuoted(Gen& g, const Ctx& c) {
  static const char* const kText[] = {"a", " ", "'", "#", ";", "|", "(", ")", "<", ">", "*", "~"};
  const Ctx d = Inner(c, Where::Double);
  Text(g, "\"");
  for (;;) {
    switch (Choose(g, 16)) {
      case 0:
        Text(g, "\"");
        return;
      case 1:
        OneOf(g, kText);
        break;
      case 2:
      case 3:
        Reference(g, d);
        break;
      case 4:
        DollarReference(g, d);
        break;
      case 5:
        BackslashReference(g, d);
        break;
      case 6:
        if (!c.backquotes) OneOf(g, {"\\\"", "\\\\", "\\$", "\\`"});
        break;
      case 7:
        CommandSubstitution(g, d);
        break;
      case 8:
        Backquotes(g, d);
        break;
      case 9:
        Brace(g, d);
        break;
      case 10:
        Case(g, d);
        break;
      case 11:
        Arithmetic(g, d);
        break;
      case 12:
        if (!c.oneLine) EndLine(g);
        break;
      case 13:
        Percents(g, d);
        break;
      case 14:
        Text(g, "$x");
        break;
      default:
        g.stopped = true;
        return;
    }
  }
}

// A comment to the line's end: anything goes, the quoting no one's.
inline void Comment(Gen& g, const Ctx& c) {
  if (c.oneLine || c.backquotes) return;
  static const char* const kText[] = {"a", " ", "'",  "\"", "`",     "$", "\\",
                                      "(", ")", "$(", "${", "<<EOF", "#"};
  Ctx in = c;
  in.where = Where::Unknown;
  in.oneLine = true;
  Text(g, " #");
  while (Choose(g, 4) != 0) {
    switch (Byte(g) % 3) {
      case 0:
        OneOf(g, kText);
        break;
      case 1:
        Reference(g, in);
        break;
      default:
        Percents(g, in);
        break;
    }
  }
  EndLine(g);
}

struct HereDoc {
  bool quoted = false;
  bool stripTabs = false;
  int slot = 0;  // named by this answer's reference
  const char* delimiter = "";
};

// One line of a here-document's body, which starts with a b so that it is
// never the delimiter.
inline void BodyLine(Gen& g, const HereDoc& doc) {
  Ctx b;
  b.where = doc.quoted ? Where::LiteralHere : Where::Here;
  b.depth = 1;
  b.oneLine = true;
  if (doc.stripTabs) Text(g, std::string(Byte(g) % 3, '\t'));
  Text(g, "b");
  static const char* const kLiteral[] = {"a", " ", "'", "\"", "`", "$", "\\", "$(x)", "${x}", "\t"};
  static const char* const kText[] = {"a", " ", "'", "\"", "#", "(", ")", ";", "|", "*"};
  for (;;) {
    const int k = Choose(g, 14);
    if (k == 0) break;
    if (doc.quoted) {
      if (k < 5) {
        OneOf(g, kLiteral);
      } else if (k < 9) {
        Reference(g, b);
      } else {
        Percents(g, b);
      }
      continue;
    }
    switch (k) {
      case 1:
        OneOf(g, kText);
        break;
      case 2:
      case 3:
        Reference(g, b);
        break;
      case 4:
        DollarReference(g, b);
        break;
      case 5:
        BackslashReference(g, b);
        break;
      case 6:
        OneOf(g, {"\\$", "\\\\", "\\`", "\\\"", "$x"});
        break;
      case 7:
        Brace(g, b);
        break;
      case 8:
        CommandSubstitution(g, b);
        break;
      case 9:
        Backquotes(g, b);
        break;
      case 10:
        Arithmetic(g, b);
        break;
      default:
        Percents(g, b);
        break;
    }
  }
  EndLine(g);
}

// cat with one or two here-documents, their bodies on the lines after it,
// each closed by its delimiter or left open to the block's end.
inline void HereDocuments(Gen& g, const Ctx& c) {
  if (!c.top || c.backquotes || c.oneLine) return;
  std::vector<HereDoc> docs(1 + Byte(g) % 2);
  Text(g, " cat");
  for (std::size_t i = 0; i < docs.size(); ++i) {
    HereDoc& doc = docs[i];
    doc.stripTabs = Byte(g) % 2;
    Text(g, doc.stripTabs ? " <<-" : " <<");
    const char* name = i == 0 ? "EOF" : "END";
    doc.delimiter = name;
    switch (Byte(g) % 6) {
      case 0:
        Text(g, name);
        break;
      case 1:
        Text(g, "'" + std::string(name) + "'");
        doc.quoted = true;
        break;
      case 2:
        Text(g, "\"" + std::string(name) + "\"");
        doc.quoted = true;
        break;
      case 3:
        Text(g, "\\" + std::string(name));
        doc.quoted = true;
        break;
      case 4:
        Text(g, std::string(1, name[0]) + "'" + name[1] + "'" + name[2]);
        doc.quoted = true;
        break;
      default:
        // The reference is a quoted word: the delimiter is its text.
        Reference(g, c);
        if (!g.stopped) doc.slot = g.lines.back().back().ref.slot;
        doc.quoted = true;
        break;
    }
  }
  switch (Byte(g) % 3) {
    case 0:
      break;
    case 1:
      OneOf(g, kWords);
      break;
    default:
      Text(g, " ");
      Reference(g, c);
      break;
  }
  EndLine(g);
  for (const HereDoc& doc : docs) {
    for (;;) {
      const int k = Choose(g, 8);
      if (k == 0) break;
      if (k == 7) {
        g.stopped = true;  // never closed
        return;
      }
      BodyLine(g, doc);
    }
    if (doc.stripTabs) Text(g, std::string(Byte(g) % 3, '\t'));
    if (doc.slot != 0 && !g.stopped) {
      // The same reference in the literal body gives the same text.
      Ref ref;
      ref.slot = doc.slot;
      ref.where = Where::LiteralHere;
      g.lines.back().push_back(Piece{"%" + std::to_string(doc.slot), "", true, ref});
    } else {
      Text(g, doc.delimiter);
    }
    EndLine(g);
  }
}

// "..." written \"...\" within backquotes that stand in "...".
inline void EscapedDoubleQuoted(Gen& g, const Ctx& c) {
  if (!c.escapedQuotes) return;
  const Ctx d = Inner(c, Where::Double);
  Text(g, " \\\"");
  for (;;) {
    switch (Choose(g, 6)) {
      case 0:
        Text(g, "\\\"");
        return;
      case 1:
        OneOf(g, {"a", " ", "'", "#", ";"});
        break;
      case 2:
      case 3:
        Reference(g, d);
        break;
      case 4:
        DollarReference(g, d);
        break;
      default:
        BackslashReference(g, d);
        break;
    }
  }
}

inline void Script(Gen& g, const Ctx& c) {
  for (;;) {
    switch (Choose(g, 21)) {
      case 0:
        return;
      case 1:
        OneOf(g, kWords);
        break;
      case 2:
        Text(g, " ");
        Reference(g, c);
        break;
      case 3:
        Reference(g, c);  // joined to what came before
        break;
      case 4:
        DollarReference(g, c);
        break;
      case 5:
        BackslashReference(g, c);
        break;
      case 6:
        if (c.backquotes) break;
        if (Byte(g) % 6 == 0) {
          Text(g, " \\");
          Put(g, "%%", "%");
        } else {
          OneOf(g, {" \\;", " \\'", " \\\"", " \\\\", " \\$"});
        }
        break;
      case 7:
        Text(g, " ");
        SingleQuoted(g, c);
        break;
      case 8:
        Text(g, " ");
        DoubleQuoted(g, c);
        break;
      case 9:
        CommandSubstitution(g, c);
        break;
      case 10:
        Backquotes(g, c);
        break;
      case 11:
        Brace(g, c);
        break;
      case 12:
        OneOf(g, {" ;", " |", " &&", " ||", " >f", " 2>&1", " &"});
        break;
      case 13:
        if (!c.oneLine) EndLine(g);
        break;
      case 14:
        Comment(g, c);
        break;
      case 15:
        HereDocuments(g, c);
        break;
      case 16:
        Text(g, " ");
        Case(g, c);
        break;
      case 17:
        Percents(g, c);
        break;
      case 18:
        Arithmetic(g, c);
        break;
      case 19:
        EscapedDoubleQuoted(g, c);
        break;
      default:
        g.stopped = true;
        return;
    }
  }
}

// The block the input's bytes choose, from `g.pos` on.
inline std::vector<Line> Block(Gen& g) {
  Ctx top;
  top.top = true;
  Script(g, top);
  return std::move(g.lines);
}

}  // namespace grammar
