// Prompts for one answer of a selection's block, including the free-text form.
#include "runner/get_input.h"

#include <string>

#include "console/video.h"
#include "runner/choice_list.h"
#include "format/text/menu_text.h"
#include "runner/runner.h"

namespace {

constexpr int kDotCount = 60;

}  // namespace

void AskForText(Runner& runner, InputVariables& vars) {
  Console& con = runner.con;
  Write(con, std::string(kDotCount, '.'));
  GotoXY(con, 1, WhereY(con));
  HideCursor(con, false);
  NormalVideo(con);
  const std::u32string typed = ReadLine(con);
  HideCursor(con, true);
  vars.slots[vars.nextSlot] = FitColumns(typed, kMaxAnswerColumns);
  ++vars.nextSlot;
}

bool AskForInput(Runner& runner, const std::u32string& line, InputVariables& vars) {
  // Only nine slots: a tenth Get Input line has nowhere to store its answer,
  // so it does not prompt.
  if (vars.nextSlot > 9) return true;
  if (line.empty()) {
    AskForText(runner, vars);
    return true;
  }
  return ChooseFromList(runner, line, vars);
}
