#include "console/runtime_error.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {
void (*g_sink)(std::string_view) = nullptr;
}

void SetRuntimeErrorSink(void (*sink)(std::string_view message)) { g_sink = sink; }

void RuntimeError(Console& con, int code, std::string_view place) {
  // Nothing is cleaned up: whatever reached the disk stays as it is.
  Flush(con);
  if (con.backend) con.backend->Shutdown();
  std::string message = "Runtime error " + std::to_string(code) + " at ";
  message.append(place);
  message += ".\n";
  if (g_sink) {
    g_sink(message);
  } else {
    std::fputs(message.c_str(), stderr);
    std::fflush(stderr);
  }
  if (con.exitProcess) con.exitProcess(code);
  std::exit(code);
}
