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

// How a save that was asked for ended, as the user sees it.
enum class SaveEnd {
  Saved,    // " DONE." behind "Saving . . ."
  Refused,  // " FAILED." and the first question after it: the editor said why
  Ended,    // the program ended without DONE
  Hung,     // none of these within the deadline
};
// Waits after AskToSave for the text of one of these ends.
SaveEnd AwaitSaveEnd(PtySession& s, int deadlineMs = 60000);
std::string_view SaveEndWord(SaveEnd end);

// The kind label of the list row whose text holds `text`; empty when none does.
std::string LabelOfLineWith(const PtySession& s, std::string_view text);
// The edits of EditBothEnds are still in the list where its last line shows.
bool LastEditShown(const PtySession& s);
// The list is shown with no dialog over it, its last line current and
// still edited as EditBothEnds left it.
bool BackAtTheEditedList(const PtySession& s);

// The exit dialog's texts.
inline constexpr std::string_view kExitDialogTitle = "Exiting PikSmith";
inline constexpr std::string_view kSavedText = "Saving . . . DONE.";
inline constexpr std::string_view kSaveQuestion = "SAVE your changes? [Y/N]";
inline constexpr std::string_view kAnotherQuestion = "EDIT ANOTHER file? [Y/N]";
// After a failed save, asked one after the other.
inline constexpr std::string_view kSaveFailedText = "Saving . . . FAILED.";
inline constexpr std::string_view kTryAgainQuestion = "TRY AGAIN? [Y/N]";
inline constexpr std::string_view kOtherNameQuestion = "SAVE under ANOTHER name? [Y/N]";
inline constexpr std::string_view kLeaveQuestion = "LEAVE WITHOUT saving? [Y/N]";

// The editor's recovery copy. Writing a file in place (one with other hard
// links, say), the editor keeps a complete copy beside it, named FILE "."
// kRecoveryWord "-" and six letters or digits, until the write is
// complete; the next session on FILE offers to take the copy, keep both or
// discard it, and removes a copy taken once its text is saved into FILE.
inline constexpr std::string_view kRecoveryWord = "recover";
// The offer's question, and the key that takes the copy.
inline constexpr std::string_view kRecoveryOfferText = "TAKE it, KEEP both, or DISCARD it? [T/K/D]";
inline constexpr std::string_view kTakeRecoveryKey = "t";

// FILE ".recover-" and six letters or digits.
bool IsRecoveryCopyName(std::string_view name, std::string_view file);
// The offer of a recovery copy is on the screen.
bool RecoveryOffered(const PtySession& s);
