// The menu follows its definition file: a save made while the menu waits for
// a key is read in and shown, the highlight kept where it still exists.
#pragma once

struct Runner;

// Before the wait blocks: the watch follows the model's file and the backend
// waits on it too. The milliseconds until a change seen must be acted on,
// or -1 when none is pending (then nothing but the watch can wake the wait).
int WatchDefinitionFile(Runner& runner);
// After the wait woke: takes what the watch saw, and reads the file again
// once a burst of changes has settled. True when it did.
bool ReloadWhenSettled(Runner& runner);
// The file was just read again by other means (the editor's return): what
// the watch saw until now is done with.
void ForgetFileChanges(Runner& runner);
// Reads the file again now, keeping the screen and selection numbers where
// they still exist, else the nearest that do. A file that cannot be read or
// has no menu screens leaves the menu shown as it is, and the description
// row says so.
void ReloadDefinitionFile(Runner& runner);
