#include "console/runtime_error.h"

#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>

#include "format/text/untrusted_text.h"

namespace {
void (*g_sink)(std::string_view) = nullptr;

Console* g_memoryConsole = nullptr;
// Freed when memory runs out, so that restoring the terminal and reporting
// the error can still allocate.
char* g_memoryReserve = nullptr;

void OnOutOfMemory() {
  std::set_new_handler(nullptr);  // a second failure ends in the usual abort
  delete[] g_memoryReserve;
  g_memoryReserve = nullptr;
  RuntimeError(*g_memoryConsole, 203, "allocating memory");
}
}  // namespace

void StopOnOutOfMemory(Console& con) {
  g_memoryConsole = &con;
  if (!g_memoryReserve) g_memoryReserve = new char[64 * 1024];
  std::set_new_handler(&OnOutOfMemory);
}

void SetRuntimeErrorSink(void (*sink)(std::string_view message)) {
  g_sink = sink;
}

void LeaveWithMessage(Console& con, std::string_view message) {
  Flush(con);
  if (con.backend) con.backend->ShutdownCleared();
  if (g_sink) {
    g_sink(message);
  } else {
    std::fwrite(message.data(), 1, message.size(), stderr);
    std::fflush(stderr);
  }
}

void RuntimeError(Console& con, int code, std::string_view place) {
  // No clean-up: whatever reached the disk stays as it is.
  // The place may name a file whose name holds control codes, and standard
  // error is often the terminal.
  std::string message = "Runtime error " + std::to_string(code) + " at ";
  message += StreamText(place);
  message += ".\n";
  LeaveWithMessage(con, message);
  if (con.exitProcess) con.exitProcess(code);
  std::exit(code);
}
