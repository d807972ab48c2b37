// Live reload: a save of the definition file while the menu waits for a key
// is loaded and shown, the highlight kept where it still exists.
#pragma once

struct Runner;

// Before the wait blocks: points the watch at the model's file and has the
// backend poll it. Returns the milliseconds until a seen change is due, or
// -1 when none is pending (then only the watch can wake the wait).
int WatchDefinitionFile(Runner& runner);
// After the wait wakes: takes the watch's events and reloads the file once
// a burst of changes has settled. True when it reloaded.
bool ReloadWhenSettled(Runner& runner);
// The file was just reloaded by other means (return from the editor):
// discard the changes the watch has seen so far.
void ForgetFileChanges(Runner& runner);
// Reloads the file now, keeping the screen and selection numbers where they
// still exist, else the nearest ones. A file that cannot be read or has no
// menu screens leaves the menu unchanged, with a note on the description
// row.
void ReloadDefinitionFile(Runner& runner);
