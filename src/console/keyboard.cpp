// Keyboard, pointer reports and pauses: everything the console learns from
// its backend passes through TakeEvent.
#include <unistd.h>

#include <csignal>
#include <cstdlib>

#include "console/console.h"

void EndBySignal(Console& con, int signal) {
  if (con.onTerminate) {
    auto cleanup = std::move(con.onTerminate);
    con.onTerminate = nullptr;
    cleanup();
  }
  if (con.backend) con.backend->Shutdown();
  if (con.exitProcess) {
    con.exitProcess(128 + signal);
  } else {
    // Die of the signal itself, so that the parent sees how we ended.
    std::signal(signal, SIG_DFL);
    std::raise(signal);
  }
  _exit(128 + signal);
}

namespace {

void TakeEvent(Console& con, const InputEvent& event) {
  switch (event.kind) {
    case InputKind::Key:
      if (event.extended) con.pendingKeys.push_back(0);
      con.pendingKeys.push_back(event.code);
      break;
    case InputKind::MouseMotion:
      ++con.pointer.reports;
      con.pointer.column = event.column;
      con.pointer.row = event.row;
      break;
    case InputKind::MouseRelease:
      ++con.pointer.reports;
      con.pointer.column = event.column;
      con.pointer.row = event.row;
      if (event.button == 0 || event.button == 1) ++con.pointer.releases[event.button];
      break;
    case InputKind::Terminate:
      EndBySignal(con, event.signal);
  }
}

}  // namespace

void DrainInput(Console& con) {
  if (!con.backend) return;
  InputEvent event;
  while (con.backend->WaitEvent(0, event)) TakeEvent(con, event);
}

bool WaitForInput(Console& con, int timeoutMs) {
  Flush(con);
  if (!con.pendingKeys.empty() || !con.backend) return !con.pendingKeys.empty();
  InputEvent event;
  if (!con.backend->WaitEvent(timeoutMs, event)) return false;
  TakeEvent(con, event);
  DrainInput(con);
  return true;
}

bool KeyPressed(Console& con) {
  Flush(con);
  if (con.pendingKeys.empty()) DrainInput(con);
  return !con.pendingKeys.empty();
}

std::uint8_t ReadKey(Console& con) {
  while (con.pendingKeys.empty()) WaitForInput(con, -1);
  std::uint8_t code = con.pendingKeys.front();
  con.pendingKeys.pop_front();
  return code;
}

std::string ReadLine(Console& con, std::size_t maxLength) {
  std::string line;
  for (;;) {
    std::uint8_t code = ReadKey(con);
    if (code == 13) {
      WriteLn(con);
      return line;
    }
    if (code == 8) {
      if (!line.empty()) {
        line.pop_back();
        Write(con, "\b \b");
      }
    } else if (code == 27) {
      while (!line.empty()) {
        line.pop_back();
        Write(con, "\b \b");
      }
    } else if (code >= 32 && line.size() < maxLength) {
      line.push_back(static_cast<char>(code));
      WriteChar(con, code);
    }
  }
}

void Delay(Console& con, int milliseconds) {
  Flush(con);
  if (!con.backend) return;
  const std::int64_t end = con.backend->MonotonicMs() + milliseconds;
  for (;;) {
    const std::int64_t left = end - con.backend->MonotonicMs();
    if (left <= 0) return;
    InputEvent event;
    if (con.backend->WaitEvent(static_cast<int>(left), event)) TakeEvent(con, event);
  }
}

void EndProgram(Console& con, int code) {
  Flush(con);
  if (con.backend) con.backend->Shutdown();
  if (con.exitProcess) con.exitProcess(code);
  std::exit(code);
}
