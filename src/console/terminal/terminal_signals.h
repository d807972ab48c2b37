// Signals while the terminal is ours. Ending signals and resizes are written
// to a self-pipe that the input wait watches; crashes put the terminal back
// from the handler itself (with async-signal-safe calls only) and re-raise.
#pragma once

#include <termios.h>

#include <string_view>

// Installs the handlers for SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGWINCH,
// SIGTSTP and SIGCONT (to the self-pipe) and for SIGSEGV, SIGBUS, SIGABRT,
// SIGFPE and SIGILL (restore and re-raise). `ttyFd` and `modes` are what the
// crash handler puts back. False when the pipe cannot be made.
bool InstallTerminalSignals(int ttyFd, const termios& modes);

// Puts the previous handlers back and closes the pipe.
void RemoveTerminalSignals();

// The bytes a crash writes to the terminal before it re-raises (at most
// 255 bytes; longer is cut).
void SetCrashResetBytes(std::string_view bytes);

// While a child program has the terminal, the keyboard's SIGINT and
// SIGQUIT are meant for the child: they are not reported. SIGTSTP then
// stops this process as it would any other (a child that suspends itself
// stops its whole process group, and a parent that kept running would keep
// the shell from getting the terminal back).
void SetTerminalHandedOff(bool handedOff);

// The child that has the terminal, or 0: SIGTERM and SIGHUP are passed on
// to it as well as reported, so that it ends as it would on its own.
void SetHandOffChild(int pid);

// False when SIGTSTP was ignored when the program started: whoever started
// it (without job control) does not want it stopped, and Ctrl-Z does nothing.
bool SuspendAllowed();

// Stops the whole process group as Ctrl-Z does, and returns once it is
// continued (at once when the process group is orphaned: nobody could
// continue it, so the system does not stop it). Nothing happens when
// SuspendAllowed is false. The SIGCONT that ends this stop is not reported.
void StopProcessGroup();

// The read end of the self-pipe, to poll; -1 when not installed.
int SignalPipeFd();

// The next signal taken from the pipe, or 0 when none is waiting.
int TakeSignal();
