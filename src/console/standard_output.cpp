#include "console/standard_output.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

std::string VersionText(std::string_view program, std::string_view version) {
  std::string text;
  text.append(program).append(" ").append(version).append("\n");
  text +=
      "Copyright (C) 2026 The QikPik developers\n"
      "License MIT: <https://opensource.org/licenses/MIT>.\n"
      "This is free software: you are free to change and redistribute it.\n"
      "There is NO WARRANTY, to the extent permitted by law.\n";
  return text;
}

int PrintAndFinish(std::string_view program, std::string_view text) {
  int err = 0;
  if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size()) err = errno;
  // When standard output is not a terminal, stdio buffers the text until
  // here: only fflush and fclose report a full disk or a closed descriptor.
  if (std::fflush(stdout) != 0 && err == 0) err = errno;
  const bool failed = err != 0 || std::ferror(stdout) != 0;
  if (std::fclose(stdout) != 0 && err == 0) err = errno;
  if (!failed && err == 0) return 0;
  std::fprintf(stderr, "%.*s: write error%s%s\n", static_cast<int>(program.size()), program.data(),
               err != 0 ? ": " : "", err != 0 ? std::strerror(err) : "");
  return 1;
}
