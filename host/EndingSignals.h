#pragma once
// How a desktop session is ended from outside: SIGINT (Ctrl+C), SIGTERM (kill, a shutdown) and
// SIGHUP (the terminal closed). The first of them ends the game after the frame under way, as
// closing the window does: the outputs are closed, a temporary store is removed; the process then
// ends by that same signal, so whoever sent it sees it. A second one ends the process at once (a
// frame that never finishes cannot hold it). A signal ignored when the game starts (nohup, a
// shell's background job) stays ignored. SIGPIPE is ignored: a reader that leaves makes the
// write fail, and each output says so once (OutputFailure.h).
//
// Only the desktop host's main catches them; in the JVM host the JVM owns these signals. What is
// booked is saved when it is booked, so a session ended by any signal, even SIGKILL, loses nothing.

namespace host {

void CatchEndingSignals();
// The signal that asked the game to end, or 0. Safe to ask every frame.
int EndingSignal();
// After the run, when EndingSignal() is not 0: the signal's own end (its default action).
[[noreturn]] void EndBySignal(int signal);

} // namespace host
