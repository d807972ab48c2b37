// What the drivers know of the two programs' screens and files: when a
// frame is shown, a file of many lines, and the edit and save they make.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pty_harness.h"

// Every kind of line, texts of many lengths, CR LF ends, an end line
// "#END OF name" last.
std::string ManyLineFile(int lines, std::string_view name);

// piksmith's frame with `file` named on its status line.
bool EditorShows(const PtySession& s, std::string_view file);
// qikpik's menu with `title` on its title bar.
bool MenuShows(const PtySession& s, std::string_view title);

// The edit the save drivers make: the first line becomes an Output Msg
// line and the last a Title line, so that the new file differs from the
// old at both ends. False when the editor did not take the keys.
bool EditBothEnds(PtySession& s);
// The bytes the editor must save after EditBothEnds.
std::string EditedBothEnds(std::string bytes);

// What a save left: "old" or "new" when the file is one of them byte for
// byte, else "damaged".
std::string SavedFileState(const std::optional<std::string>& now, const std::string& old,
                           const std::string& edited);
// The states counted, from results that begin with one (anything else was
// never reached).
struct SaveTally {
  int old = 0, fresh = 0, damaged = 0, unreached = 0;
};
SaveTally TallySaves(const std::vector<std::string>& results);

// Esc, then Y to the save question; true once "Saving" began.
bool AskToSave(PtySession& s);

inline constexpr std::string_view kSaveQuestion = "SAVE your changes? [Y/N]";
inline constexpr std::string_view kAnotherQuestion = "EDIT ANOTHER file? [Y/N]";
