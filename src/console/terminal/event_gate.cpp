/*
 * Classifies single input events by kind and key; Hold is only a verdict, as nothing is stored
 * here.
 */
#include "console/terminal/event_gate.h"

#include "console/keys.h"

bool IsSuspendKey(const InputEvent& e) {
  return e.kind == InputKind::Key && !e.extended && e.code == ascii::kCtrlZ;
}

WhileTooSmall WhenTooSmall(const InputEvent& e, bool holdWaysOut) {
  if (e.kind == InputKind::Terminate || e.kind == InputKind::Watch) return WhileTooSmall::Give;
  if (e.kind != InputKind::Key) return WhileTooSmall::Drop;
  // Scan code 68 is F10 only when extended; as an ordinary key it is 'D'.
  const bool wayOut = e.extended ? e.code == scan::kF10 : e.code == ascii::kEsc;
  if (!wayOut) return WhileTooSmall::Drop;
  return holdWaysOut ? WhileTooSmall::Hold : WhileTooSmall::Give;
}
