// For editor tests that touch files: a fresh current directory for the test,
// byte-exact file reading and writing, and an editor on a headless console.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "console/runtime_error.h"
#include "editor/editor.h"
#include "editor/editor_startup.h"
#include "editor/exit_dialog.h"
#include "editor/key_loop.h"
#include "editor/run_editor.h"
#include "support/console_fixture.h"

inline constexpr int kWaiting = 129;  // the script ran dry while the editor waited

// A scratch directory that is the current directory while it lives, and a
// cache directory of its own beside it (XDG_CACHE_HOME), so that no test
// puts a copy into the user's cache.
struct ScratchDir {
  std::filesystem::path path;
  std::filesystem::path previous;
  std::filesystem::path cache;  // the program's own directory is cache/piksmith

  ScratchDir() {
    previous = std::filesystem::current_path();
    std::string pattern = (std::filesystem::temp_directory_path() / "editor-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "mkdtemp failed";
    path = pattern;
    cache = pattern + ".cache";
    ::setenv("XDG_CACHE_HOME", cache.c_str(), 1);
    std::filesystem::current_path(path);
  }
  ~ScratchDir() {
    std::error_code ignored;
    ::unsetenv("XDG_CACHE_HOME");
    std::filesystem::remove_all(cache, ignored);
    std::filesystem::current_path(previous, ignored);
    // A test may have left a directory read-only.
    std::filesystem::permissions(path, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(path, ignored);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
};

inline void WriteFile(const std::string& name, std::string_view bytes) {
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string ReadFile(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline bool PathExists(const std::string& name) {
  struct stat st {};
  return ::lstat(name.c_str(), &st) == 0;
}

// Lines joined with CR LF after each, as the editor writes them.
inline std::string DosLines(std::initializer_list<std::string_view> lines) {
  std::string bytes;
  for (std::string_view line : lines) {
    bytes.append(line);
    bytes += "\r\n";
  }
  return bytes;
}

// The last run-time error message, caught instead of going to stderr.
inline std::string& CaughtRuntimeError() {
  static std::string message;
  return message;
}

struct CatchRuntimeErrors {
  CatchRuntimeErrors() {
    CaughtRuntimeError().clear();
    SetRuntimeErrorSink([](std::string_view m) { CaughtRuntimeError() = std::string(m); });
  }
  ~CatchRuntimeErrors() { SetRuntimeErrorSink(nullptr); }
};

struct HeadlessEditor {
  explicit HeadlessEditor(bool color = true) : h(color), editor{h.con} {}
  HeadlessConsole h;
  Editor editor;
};

// The exit code `body` ended the program with; -1 when it returned.
inline int ExitCodeOf(const std::function<void()>& body) {
  try {
    body();
  } catch (const ProgramExit& end) {
    return end.code;
  }
  return -1;
}

// Start-up on `file`, then the exit dialog on the scripted keys.
inline int StartThenExitDialog(HeadlessEditor& e, const std::string& file) {
  return ExitCodeOf([&] {
    EditorStartup(e.editor, &file);
    ExitDialog(e.editor);
  });
}

// The whole program on `name` and the keys, to its end or to the end of
// the script (kWaiting). A script that runs dry ends the program as a
// hang-up does; with `copyOnEnd` false the copy of unsaved edits that this
// would write is left to the tests that look at it.
inline int RunEditorOn(HeadlessEditor& e, const std::string& name, std::string_view keys,
                       bool copyOnEnd = false) {
  e.h.backend.PushText(keys);
  return ExitCodeOf([&] {
    EditorStartup(e.editor, &name);
    if (!copyOnEnd) e.h.con.onTerminate = nullptr;
    EditorKeyLoop(e.editor);
  });
}

// Rows of a dialog's text area (columns 11-69), trailing blanks cut.
inline std::vector<std::string> DialogRows(HeadlessConsole& h, int from, int to) {
  std::vector<std::string> rows;
  for (int row = from; row <= to; ++row) {
    std::string text = h.Text(11, row, 59);
    text.erase(text.find_last_not_of(' ') + 1);
    rows.push_back(text);
  }
  return rows;
}
