#include "format/commands/batch_script.h"

#include "format/commands/shell_word.h"
#include "format/text/locale_text.h"

namespace {

// The reference to slot `slot` for a position with this quoting. sh never
// re-parses an expansion's value as code, so misjudged quoting can only
// produce the wrong text.
std::string ReferenceText(int slot, AnswerQuoting quoting) {
  const std::string expansion = "${" + AnswerVariable(slot) + "}";
  switch (quoting) {
    case AnswerQuoting::Unquoted:
      return "\"" + expansion + "\"";
    case AnswerQuoting::SingleQuoted:
      // Close the single quotes, expand inside "...", and reopen them.
      return "'\"" + expansion + "\"'";
    default:
      return expansion;
  }
}

// One blank, for a slot no answer has filled: our own constant.
std::string_view BlankText(AnswerQuoting quoting) {
  return quoting == AnswerQuoting::Unquoted ? "' '" : " ";
}

// The most backslashes one position can need: two per enclosing backquote
// level, plus one.
constexpr int kMaxBackslashes = 64;

void Append(BatchScript& script, std::string& out, std::string_view text) {
  out += text;
  ScanBytes(script.scan, text);
}

// A literal $ before a reference must stay a $: bash reads $"..." and
// $'...' as special strings. Escape it with a backslash (more inside
// backquotes) until sh takes the $ literally.
void EscapeDollar(BatchScript& script, std::string& out) {
  for (int i = 0; i < kMaxBackslashes; ++i) {
    ShellScan tried = script.scan;
    ScanBytes(tried, "$");
    if (!PlaceOf(tried).afterDollar) {
      script.scan = std::move(tried);
      out += '$';
      return;
    }
    Append(script, out, "\\");
  }
  Append(script, out, "$");
}

// A script backslash before a reference would escape its first character:
// add another so that it is a literal backslash.
void SettleBackslash(BatchScript& script, std::string& out) {
  for (int i = 0; i < kMaxBackslashes && PlaceOf(script.scan).afterBackslash; ++i) {
    Append(script, out, "\\");
  }
}

// Single-quotes any bytes, with each ' written as '\''.
std::string SingleQuoted(std::string_view bytes) {
  std::string text = "'";
  for (const char ch : bytes) {
    if (ch == '\'') {
      text += "'\\''";
    } else {
      text += ch;
    }
  }
  return text + "'";
}

// Only numbers and operators in bash arithmetic: no variable name, whose
// value bash would evaluate recursively, array subscripts included.
bool IsPlainArithmetic(std::string_view bytes) {
  for (const char ch : bytes) {
    if (std::string_view("0123456789 \t+-*/%<>=!&|^~?:,()").find(ch) == std::string_view::npos) {
      return false;
    }
  }
  return true;
}

}  // namespace

std::string AnswerVariable(int slot) {
  return "QIKPIK_" + std::to_string(slot);
}

void AddCommandLine(BatchScript& script, std::string_view line, const InputVariables& vars,
                    TextEncoding lineEncoding) {
  const bool utf8 = lineEncoding == TextEncoding::Utf8;
  std::string out;
  // The scan state before the script's last byte, when that was a $.
  ShellScan beforeDollar;
  bool dollarLast = false;
  for (std::size_t pos = 0; pos < line.size(); ++pos) {
    const char ch = line[pos];
    if (ch != '%') {
      dollarLast = ch == '$';
      if (dollarLast) beforeDollar = script.scan;
      Append(script, out, std::string_view(&ch, 1));
      continue;
    }
    const std::size_t at = pos;
    const char named = pos + 1 < line.size() ? line[pos + 1] : '\0';
    // The character after "%" is consumed whatever it is: in a UTF-8 file,
    // all of its bytes.
    pos += utf8 && pos + 1 < line.size() ? DecodeUtf8Char(line.substr(pos + 1)).length : 1;
    if (named == '%') {
      dollarLast = false;
      Append(script, out, "%");
      continue;
    }
    if (named < '1' || named > '9') continue;  // both are dropped; the scan state is kept
    const int slot = named - '0';
    const bool filled = slot < vars.nextSlot;
    const AnswerPlace found = PlaceOf(script.scan);
    if (found.afterDollar && dollarLast) {
      script.scan = beforeDollar;
      out.pop_back();
      EscapeDollar(script, out);
    }
    dollarLast = false;
    SettleBackslash(script, out);
    const AnswerQuoting quoting = PlaceOf(script.scan).quoting;
    script.references.push_back(AnswerReference{script.lines.size(), at, slot, filled});
    // Record the position before adding the backslashes that escape it.
    AnswerPlace& noted = script.scan.places[NotePlace(script.scan)];
    noted.afterDollar = found.afterDollar;
    noted.afterBackslash = found.afterBackslash;
    if (filled) {
      script.referred[slot] = true;
      Append(script, out, ReferenceText(slot, quoting));
    } else {
      Append(script, out, BlankText(quoting));
    }
  }
  script.lines.push_back(std::move(out));
  ScanLineEnd(script.scan);
}

const AnswerPlace& PlaceOfReference(const BatchScript& script, std::size_t index) {
  return script.scan.places[index];
}

std::string_view RefusalText(BatchRefusal refusal) {
  switch (refusal) {
    case BatchRefusal::LineTooLong:
      return "A command line is too long with these answers: nothing was run";
    case BatchRefusal::NotANumber:
      return "An answer is not a number where one is needed: nothing was run";
    case BatchRefusal::None:
      break;
  }
  return {};
}

BatchRefusal AssembleBatch(const BatchScript& script, const InputVariables& vars,
                           const std::string& menuName, std::vector<std::string>& batch) {
  batch.clear();
  std::string answers[10];
  for (int slot = 1; slot <= 9; ++slot) {
    if (script.referred[slot]) answers[slot] = ToLocaleBytes(vars.slots[slot]);
  }
  for (std::size_t i = 0; i < script.references.size(); ++i) {
    const AnswerReference& ref = script.references[i];
    if (ref.filled && PlaceOfReference(script, i).use == AnswerUse::Arithmetic &&
        !IsPlainArithmetic(answers[ref.slot])) {
      return BatchRefusal::NotANumber;
    }
  }
  std::vector<std::string> lines;
  for (int slot = 1; slot <= 9; ++slot) {
    if (script.referred[slot])
      lines.push_back(AnswerVariable(slot) + "=" + SingleQuoted(answers[slot]));
  }
  // A plain name is written verbatim (MENU WORK.MDF); any other goes via a
  // variable.
  const bool plainName = !menuName.empty() && ShellWord(menuName) == menuName;
  if (!plainName) lines.push_back(std::string(kMenuVariable) + "=" + SingleQuoted(menuName));
  lines.insert(lines.end(), script.lines.begin(), script.lines.end());
  lines.push_back(plainName ? "MENU " + menuName
                            : "MENU \"${" + std::string(kMenuVariable) + "}\"");
  for (const std::string& line : lines) {
    if (line.size() > kMaxBatchLineBytes) return BatchRefusal::LineTooLong;
  }
  batch = std::move(lines);
  return BatchRefusal::None;
}
