// Stopping a program cleanly on SIGINT, SIGTERM and SIGHUP, and knowing
// whether a standard stream is a terminal.
//
// InstallStopSignals routes the signals into a self-pipe (SIGHUP only when
// it is not ignored, as under nohup): the handler only writes one byte
// (async-signal-safe) and records the signal, so the main loop notices a
// stop while it waits (WaitForStop) and finishes its work (saving
// everything) on its own thread. A second signal of the same kind
// while the first is being handled changes nothing more.
//
// Thread safety: install once from the main thread before other threads
// start; StopRequested and WaitForStop may be used from any thread.
#pragma once

#include <cstdint>

namespace platform {

// Installs the handlers (again: nothing new). False when the pipe or the
// handlers could not be set up.
bool InstallStopSignals();
// Restores the default handlers; the pipe stays for the process's life.
void RemoveStopSignals();
// Whether a stop signal arrived since installation (or ClearStopRequest).
bool StopRequested();
// The signal number that asked to stop, 0 when none.
int StopSignal();
void ClearStopRequest();
// Waits up to `milliseconds` for a stop signal; true when one arrived (now
// or before). A WakeWaiter also ends the wait (false, unless a stop came).
bool WaitForStop(uint32_t milliseconds);
// Ends the WaitForStop under way, or else the next one, early; from any
// thread (not from a signal handler).
void WakeWaiter();

// Makes a write to a pipe or socket whose reader has gone fail with an
// error (EPIPE) instead of ending the program unsaved: a program whose
// output goes to a reader that quits (`| head`) goes on and saves its work.
// Child processes start with the default again (see Processes.h).
void IgnoreBrokenPipes();

// Whether standard error (fd 2) / standard output (fd 1) is a terminal.
bool StandardErrorIsTerminal();
bool StandardOutputIsTerminal();

}  // namespace platform
