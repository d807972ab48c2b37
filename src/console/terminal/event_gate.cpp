#include "console/terminal/event_gate.h"

#include <cstdint>

namespace {

constexpr std::uint8_t kCtrlZ = 0x1A;
constexpr std::uint8_t kEsc = 27, kF10 = 68;

}  // namespace

bool IsSuspendKey(const InputEvent& e) {
  return e.kind == InputKind::Key && !e.extended && e.code == kCtrlZ;
}

bool ActsWhileTooSmall(const InputEvent& e) {
  if (e.kind == InputKind::Terminate || e.kind == InputKind::Watch) return true;
  if (e.kind != InputKind::Key) return false;
  return e.extended ? e.code == kF10 : e.code == kEsc;
}
