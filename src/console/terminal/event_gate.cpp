#include "console/terminal/event_gate.h"

#include "console/keys.h"

bool IsSuspendKey(const InputEvent& e) {
  return e.kind == InputKind::Key && !e.extended && e.code == ascii::kCtrlZ;
}

bool ActsWhileTooSmall(const InputEvent& e) {
  if (e.kind == InputKind::Terminate || e.kind == InputKind::Watch) return true;
  if (e.kind != InputKind::Key) return false;
  return e.extended ? e.code == scan::kF10 : e.code == ascii::kEsc;
}
