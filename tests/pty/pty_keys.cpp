/*
 * Builds the byte strings that a terminal would write for keys and mouse actions, anew on each
 * call and with no shared state. Ss3Sequence spells out the cursor keys, Home and End itself and
 * hands the rest to KeySequence, which already gives F1 to F4 in their SS3 form. The mouse
 * functions share one formatter and differ in the code and the final letter they pass it.
 */
#include "pty_keys.h"

std::string KeySequence(TermKey key) {
  switch (key) {
    case TermKey::Up:
      return "\x1b[A";
    case TermKey::Down:
      return "\x1b[B";
    case TermKey::Right:
      return "\x1b[C";
    case TermKey::Left:
      return "\x1b[D";
    case TermKey::Home:
      return "\x1b[H";
    case TermKey::End:
      return "\x1b[F";
    case TermKey::Ins:
      return "\x1b[2~";
    case TermKey::Del:
      return "\x1b[3~";
    case TermKey::PgUp:
      return "\x1b[5~";
    case TermKey::PgDn:
      return "\x1b[6~";
    case TermKey::F1:
      return "\x1bOP";
    case TermKey::F2:
      return "\x1bOQ";
    case TermKey::F3:
      return "\x1bOR";
    case TermKey::F4:
      return "\x1bOS";
    case TermKey::F5:
      return "\x1b[15~";
    case TermKey::F6:
      return "\x1b[17~";
    case TermKey::F7:
      return "\x1b[18~";
    case TermKey::F8:
      return "\x1b[19~";
    case TermKey::F9:
      return "\x1b[20~";
    case TermKey::F10:
      return "\x1b[21~";
    case TermKey::Esc:
      return "\x1b";
    case TermKey::Enter:
      return "\r";
    case TermKey::Backspace:
      return "\x7f";
    case TermKey::Tab:
      return "\t";
  }
  // Reached only by a value outside the enumerators, as each of them returns above.
  return {};
}

std::string Ss3Sequence(TermKey key) {
  switch (key) {
    case TermKey::Up:
      return "\x1bOA";
    case TermKey::Down:
      return "\x1bOB";
    case TermKey::Right:
      return "\x1bOC";
    case TermKey::Left:
      return "\x1bOD";
    case TermKey::Home:
      return "\x1bOH";
    case TermKey::End:
      return "\x1bOF";
    default:
      return KeySequence(key);
  }
}

std::string AltKey(char letter) {
  return std::string("\x1b") + letter;
}

namespace {

// The final letter tells a press or motion (M) from a release (m); the button code stays the same
// in both. Sgr(0, 20, 7, 'M') gives ESC [<0;20;7M.
std::string Sgr(int code, int column, int row, char final) {
  return "\x1b[<" + std::to_string(code) + ";" + std::to_string(column) + ";" +
         std::to_string(row) + final;
}

}  // namespace

std::string MousePress(int button, int column, int row) {
  return Sgr(button, column, row, 'M');
}
std::string MouseRelease(int button, int column, int row) {
  return Sgr(button, column, row, 'm');
}
std::string MouseMove(int column, int row) {
  // 35 is the motion flag 32 plus 3 for no button.
  return Sgr(35, column, row, 'M');
}
