// A selection's batch from command lines built out of sh constructs
// (shell_grammar.h), with answers made of marker characters: bytes 80h-FFh,
// which the constructs never hold, and quotes, backslashes, $ and other
// metacharacters, told apart from the constructs' own by where they stand,
// since every byte of a command line is accounted for. Run in C.UTF-8.
//
// Checks: (a) no marker byte outside the assignments at the top, and each
// command line is the constructs' own bytes with only the fixed references
// and backslashes of ours added; (b) the assignments read back as exactly
// the answers; (c) each reference to a filled slot names its own variable,
// in the form its place takes, as the grammar knows the place; (d) a line
// passes 1020 bytes only in a refused batch. An answer in arithmetic that
// is no number refuses the batch.
#include <clocale>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "format/encoding.h"
#include "format/text_file.h"
#include "format/commands/batch_script.h"
#include "shell_grammar.h"

namespace {

using namespace grammar;

// The marker alphabet of answers: characters beyond ASCII, whose bytes
// the constructs never hold, and metacharacters.
const char32_t kMarkers[] = {U'\u00A1', U'\u00A4',     U'\u00AB', U'\u00B5', U'\u00BF', U'\u00E9',
                             U'\u20AC', U'\U0001F600', U'\'',     U'\\',     U'$',      U'"',
                             U'`',      U';',          U'|',      U'&',      U'(',      U')',
                             U'*',      U' ',          U'#',      U'~',      U'{',      U'}',
                             U'<',      U'>',          U'%',      U'1'};
// A number where arithmetic wants one.
const char32_t kNumber[] = {U'0', U'1', U'7', U'9', U' ', U'+', U'-', U'*'};

// Bytes an arithmetic expression never takes as a number or an operator.
bool HoldsNoNumber(std::string_view bytes) {
  for (const char ch : bytes) {
    if (static_cast<unsigned char>(ch) >= 0x80 ||
        std::string_view("'\\$\"`;#{}").find(ch) != std::string_view::npos) {
      return true;
    }
  }
  return false;
}

std::u32string Answer(Gen& g) {
  const std::uint8_t length = Byte(g);
  const bool number = length & 0x80;
  const std::size_t count = length & 0x40 ? 60 : length & 0x1F;
  std::u32string text;
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint8_t b = Byte(g);
    text += number ? kNumber[b % std::size(kNumber)] : kMarkers[b % std::size(kMarkers)];
  }
  return text;
}

// The bytes a single-quoted assignment `prefix'...'` gives sh.
std::optional<std::string> Unquoted(std::string_view line, std::string_view prefix) {
  if (!line.starts_with(prefix)) return std::nullopt;
  line.remove_prefix(prefix.size());
  std::string value;
  while (!line.empty()) {
    if (line.front() != '\'') return std::nullopt;
    const std::size_t close = line.find('\'', 1);
    if (close == std::string_view::npos) return std::nullopt;
    value.append(line.substr(1, close - 1));
    line.remove_prefix(close + 1);
    if (line.empty()) break;
    if (!line.starts_with("\\'")) return std::nullopt;
    value += '\'';
    line.remove_prefix(2);
  }
  return value;
}

std::string Variable(int slot) {
  return "${QIKPIK_" + std::to_string(slot) + "}";
}

// The one form a reference takes where the grammar knows its place.
std::string FormFor(const Ref& ref, bool filled) {
  const std::string v = Variable(ref.slot);
  switch (ref.where) {
    case Where::Unquoted:
      return filled ? "\"" + v + "\"" : "' '";
    case Where::Single:
      return filled ? "'\"" + v + "\"'" : " ";
    default:
      return filled ? v : " ";
  }
}

std::string Shown(std::string_view bytes) {
  std::string out;
  for (const char ch : bytes) {
    const auto b = static_cast<unsigned char>(ch);
    if (b >= 0x20 && b < 0x7F) {
      out += ch;
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", b);
      out += hex;
    }
  }
  return out;
}

std::string FileLine(const Line& line) {
  std::string text;
  for (const Piece& p : line) text += p.file;
  return text;
}

// The line as the file reader gives it: cut at 255 bytes. What it cut off
// changes how sh reads all that follows.
bool CutLine(Line& line) {
  std::size_t length = 0;
  for (std::size_t i = 0; i < line.size(); ++i) {
    Piece& p = line[i];
    if (length + p.file.size() <= kMaxLineLength) {
      length += p.file.size();
      continue;
    }
    const std::size_t keep = kMaxLineLength - length;
    if (p.file[0] == '%') {
      // %n, %% or %x cut after its %: a % last on the line, which goes.
      p = Piece{p.file.substr(0, keep), "", false, {}};
    } else {
      p.file.resize(keep);
      p.text = p.file;
    }
    line.resize(i + 1);
    return true;
  }
  return false;
}

// Matches a batch line against its pieces: the line's own text exactly,
// each reference one of its forms, and backslashes of ours only before a
// reference or before the $ right before one. Empty when it matches.
std::string MatchLine(const Line& line, std::string_view out, const InputVariables& vars) {
  // The pieces as runs of text and references.
  struct Seg {
    std::string text;
    bool isRef = false;
    Ref ref;
  };
  std::vector<Seg> segs;
  for (const Piece& p : line) {
    if (p.isRef) {
      segs.push_back(Seg{"", true, p.ref});
    } else if (!segs.empty() && !segs.back().isRef) {
      segs.back().text += p.text;
    } else {
      segs.push_back(Seg{p.text, false, {}});
    }
  }
  std::size_t o = 0;
  const auto backslashes = [&] {
    std::size_t n = 0;
    while (o < out.size() && out[o] == '\\') ++o, ++n;
    return n;
  };
  // How many backslashes of ours go before a reference, or before the
  // line's $ right before it: one, so that sh takes the line's $ or
  // backslash as a character; within backquotes, which take a backslash
  // away before \ and $ first, two before the $ and three after the
  // backslash (\\$ and \\\\ inside). None where there is none to make.
  const auto allowed = [](const Ref& ref, bool dollar, std::size_t n) {
    if (ref.where == Where::Unknown) return true;
    const bool needed = dollar ? ref.afterDollar : ref.afterBackslash;
    if (!needed) return n == 0;
    return n == (!ref.backquotes ? 1u : dollar ? 2u : 3u);
  };
  for (std::size_t k = 0; k < segs.size(); ++k) {
    const Seg& s = segs[k];
    if (!s.isRef) {
      std::string_view text = s.text;
      const Seg* next = k + 1 < segs.size() ? &segs[k + 1] : nullptr;
      const bool dollar = next && text.ends_with('$') &&
                          (next->ref.afterDollar || next->ref.where == Where::Unknown);
      if (dollar) text.remove_suffix(1);
      if (out.substr(o, text.size()) != text) return "the line's own text differs";
      o += text.size();
      if (dollar) {
        const std::size_t n = backslashes();
        if (!allowed(next->ref, true, n)) {
          return std::to_string(n) + " backslashes before the $ before a reference";
        }
        if (o >= out.size() || out[o] != '$') return "the $ before a reference is gone";
        ++o;
      }
      continue;
    }
    const Ref& ref = s.ref;
    const bool filled = ref.slot < vars.nextSlot;
    const std::size_t n = backslashes();
    if (!allowed(ref, false, n)) {
      return std::to_string(n) + " backslashes before a reference";
    }
    std::vector<std::string> forms;
    if (ref.where != Where::Unknown) {
      forms.push_back(FormFor(ref, filled));
    } else if (filled) {
      const std::string v = Variable(ref.slot);
      forms = {"'\"" + v + "\"'", "\"" + v + "\"", v};
    } else {
      forms = {"' '", " "};
    }
    bool found = false;
    for (const std::string& form : forms) {
      if (out.substr(o, form.size()) == form) {
        o += form.size();
        found = true;
        break;
      }
    }
    if (!found) {
      for (int other = 1; other <= 9; ++other) {
        const std::string v = Variable(other);
        for (const std::string& form : {"'\"" + v + "\"'", "\"" + v + "\"", v}) {
          if (other != ref.slot && out.substr(o, form.size()) == form) {
            return "(c) a reference to %" + std::to_string(ref.slot) + " names QIKPIK_" +
                   std::to_string(other);
          }
        }
      }
      return std::string("(c) a reference to %") + std::to_string(ref.slot) + " (" +
             (filled ? "filled" : "not filled") + ", " + WhereName(ref.where) +
             (ref.afterBackslash ? ", after a backslash" : "") +
             (ref.afterDollar ? ", after a $" : "") + (ref.backquotes ? ", in backquotes" : "") +
             ") is not " + forms[0];
    }
  }
  if (o != out.size()) return "more than the line's own text and references";
  return {};
}

// The block and the batch, or for a refused one the command lines it had.
void Show(const std::vector<std::string>& file, const std::vector<std::string>& batch,
          const BatchScript& script, BatchRefusal refusal) {
  std::fprintf(stderr, "--- command lines\n");
  for (const std::string& line : file) std::fprintf(stderr, "%s\n", Shown(line).c_str());
  if (refusal == BatchRefusal::None) {
    std::fprintf(stderr, "--- batch\n");
  } else {
    std::fprintf(stderr, "--- refused (%s); its command lines\n",
                 std::string(RefusalText(refusal)).c_str());
  }
  for (const std::string& line : refusal == BatchRefusal::None ? batch : script.lines) {
    std::fprintf(stderr, "%s\n", Shown(line).c_str());
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::setlocale(LC_ALL, "C.UTF-8");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Gen g;
  g.data = data;
  g.size = size;
  const std::uint8_t mode = Byte(g);
  InputVariables vars;
  vars.nextSlot = 1 + (mode & 0x0F) % 10;
  for (int slot = 1; slot <= 9; ++slot) {
    const std::u32string answer = Answer(g);
    vars.slots[slot] = slot < vars.nextSlot ? answer : U" ";
  }
  std::string menuName = "T.MDF";
  if (mode & 0x10) menuName = EncodeUtf8(Answer(g)) + ".MDF";

  std::vector<Line> lines = Block(g);
  // After a cut line the grammar no longer knows where anything stands.
  bool cut = false;
  for (Line& line : lines) {
    if (cut) {
      for (Piece& p : line) p.ref.where = Where::Unknown;
    }
    if (CutLine(line)) {
      cut = true;
      for (Piece& p : line) p.ref.where = Where::Unknown;
    }
  }

  BatchScript script;
  std::vector<std::string> file;
  for (const Line& line : lines) {
    file.push_back(FileLine(line));
    AddCommandLine(script, file.back(), vars, TextEncoding::Utf8);
  }
  std::vector<std::string> batch;
  const BatchRefusal refusal = AssembleBatch(script, vars, menuName, batch);
  if (std::getenv("QIKPIK_FUZZ_SHOW")) Show(file, batch, script, refusal);
  const auto fail = [&](const std::string& what) {
    Show(file, batch, script, refusal);
    std::fprintf(stderr, "%s\n", what.c_str());
    std::abort();
  };

  // The references found are the grammar's, in order.
  std::size_t r = 0;
  bool referred[10] = {};
  std::vector<const Ref*> refs;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    std::size_t offset = 0;
    for (const Piece& p : lines[i]) {
      if (p.isRef) {
        const bool filled = p.ref.slot < vars.nextSlot;
        referred[p.ref.slot] |= filled;
        refs.push_back(&p.ref);
        if (r >= script.references.size()) fail("a reference was not noted");
        const AnswerReference& noted = script.references[r++];
        if (noted.line != i || noted.offset != offset || noted.slot != p.ref.slot ||
            noted.filled != filled) {
          fail("reference " + std::to_string(r) + " noted as %" + std::to_string(noted.slot) +
               " at line " + std::to_string(noted.line) + " offset " +
               std::to_string(noted.offset));
        }
      }
      offset += p.file.size();
    }
  }
  if (r != script.references.size()) fail("a reference too many was noted");
  for (int slot = 1; slot <= 9; ++slot) {
    if (script.referred[slot] != referred[slot]) fail("slot referred to or not, wrongly");
  }

  // (a), (c): each command line is its own text and the references.
  if (script.lines.size() != lines.size()) fail("command lines lost or added");
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string why = MatchLine(lines[i], script.lines[i], vars);
    if (!why.empty()) fail("line " + std::to_string(i + 1) + ": " + why);
  }

  // An answer that arithmetic would read as code is refused.
  bool mustRefuse = false;
  bool mayRefuse = false;
  for (const Ref* ref : refs) {
    if (ref->slot >= vars.nextSlot) continue;
    const bool noNumber = HoldsNoNumber(EncodeUtf8(vars.slots[ref->slot]));
    mustRefuse |= ref->where == Where::Arithmetic && noNumber;
    mayRefuse |=
        (ref->where == Where::Arithmetic || ref->where == Where::Unknown) &&
        EncodeUtf8(vars.slots[ref->slot]).find_first_not_of("0123456789 +-*") != std::string::npos;
  }
  bool longLine = false;
  for (const std::string& line : script.lines) longLine |= line.size() > kMaxBatchLineBytes;

  if (refusal != BatchRefusal::None) {
    if (!batch.empty()) fail("a refused batch holds lines");
    if (refusal == BatchRefusal::LineTooLong && !longLine) fail("refused, no line too long");
    if (refusal == BatchRefusal::NotANumber && !mayRefuse) fail("refused, no answer in arithmetic");
    return 0;
  }
  if (mustRefuse) fail("an answer that is no number went into arithmetic");
  // (d)
  for (const std::string& line : batch) {
    if (line.size() > kMaxBatchLineBytes) fail("a line of more than 1020 bytes");
  }
  // (b): the assignments at the top, each answer referred to once, in
  // order, then the menu's name when it is no plain word.
  std::size_t n = 0;
  for (int slot = 1; slot <= 9; ++slot) {
    if (!referred[slot]) continue;
    if (n >= batch.size()) fail("assignments missing");
    const auto value = Unquoted(batch[n++], "QIKPIK_" + std::to_string(slot) + "=");
    if (!value || *value != EncodeUtf8(vars.slots[slot])) {
      fail("(b) QIKPIK_" + std::to_string(slot) + " does not read back as the answer");
    }
  }
  // A name of these bytes stands as it is (qikpik(5)).
  const bool plainMenu =
      !menuName.empty() && menuName.find_first_not_of(
                               "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
                               "0123456789_./:,+=@%-") == std::string::npos;
  if (!plainMenu) {
    const auto value = n < batch.size() ? Unquoted(batch[n++], "QIKPIK_MENU=") : std::nullopt;
    if (!value || *value != menuName) fail("(b) QIKPIK_MENU does not read back as the name");
  }
  if (batch.size() != n + script.lines.size() + 1) fail("lines lost or added");
  if (batch.back() != (plainMenu ? "MENU " + menuName : "MENU \"${QIKPIK_MENU}\"")) {
    fail("the MENU line is " + batch.back());
  }
  // (a) no marker byte below the assignments.
  for (std::size_t i = n; i < batch.size(); ++i) {
    for (const char ch : batch[i]) {
      if (static_cast<unsigned char>(ch) >= 0x80) {
        fail("(a) a marker byte in line " + std::to_string(i + 1) + " of the batch");
      }
    }
  }
  return 0;
}
