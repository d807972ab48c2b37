// Signal handling while the terminal is set up. Termination, job-control and
// resize signals go to a self-pipe the input wait polls; crash handlers
// restore the terminal themselves (async-signal-safe calls only) and re-raise.
#pragma once

#include <termios.h>

#include <string_view>

// Installs the handlers for SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGWINCH,
// SIGTSTP and SIGCONT (to the self-pipe) and for SIGSEGV, SIGBUS, SIGABRT,
// SIGFPE and SIGILL (restore and re-raise). The crash handler restores
// `modes` on `ttyFd`. False when the pipe cannot be created.
bool InstallTerminalSignals(int ttyFd, const termios& modes);

// Restores the previous handlers and closes the pipe.
void RemoveTerminalSignals();

// The bytes a crash writes to the terminal before it re-raises (at most
// 255 bytes; longer is cut).
void SetCrashResetBytes(std::string_view bytes);

// While a child program has the terminal, SIGINT and SIGQUIT from the
// keyboard are the child's and are not reported. SIGTSTP then stops this
// process by default (a child that suspends stops its whole process group,
// and a parent that kept running would keep the terminal from the shell).
void SetTerminalHandedOff(bool handedOff);

// The child that has the terminal, or 0: SIGTERM and SIGHUP are forwarded
// to it as well as reported, so that it ends as it would on its own.
void SetHandOffChild(int pid);

// False when SIGTSTP was ignored at start-up: a parent without job control
// does not want us stopped, and Ctrl-Z does nothing.
bool SuspendAllowed();

// Stops the whole process group as Ctrl-Z does and returns once continued
// (at once for an orphaned process group, which the kernel does not stop as
// nobody could continue it). No-op when SuspendAllowed is false. The SIGCONT
// that ends this stop is not reported.
void StopProcessGroup();

// The read end of the self-pipe, to poll; -1 when not installed.
int SignalPipeFd();

// The next signal taken from the pipe, or 0 when none is waiting.
int TakeSignal();
