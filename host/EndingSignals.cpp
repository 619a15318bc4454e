#include "host/EndingSignals.h"

#include <signal.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <initializer_list>

namespace host {

namespace {

volatile std::sig_atomic_t s_nSignal = 0;

void Asked(int signal) {
    if (s_nSignal == 0) s_nSignal = signal;
}

} // namespace

void CatchEndingSignals() {
    struct sigaction ending {};
    ending.sa_handler = Asked;
    sigemptyset(&ending.sa_mask);
    // Once: the handler gives way to the default, so a second signal ends the process at once.
    ending.sa_flags = SA_RESETHAND | SA_RESTART;
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        // One ignored from the start stays ignored (nohup, a shell's background job).
        struct sigaction inherited {};
        if (sigaction(signal, nullptr, &inherited) == 0 && inherited.sa_handler == SIG_IGN) continue;
        sigaction(signal, &ending, nullptr);
    }
    struct sigaction ignored {};
    ignored.sa_handler = SIG_IGN;
    sigemptyset(&ignored.sa_mask);
    sigaction(SIGPIPE, &ignored, nullptr);
}

int EndingSignal() {
    return s_nSignal;
}

void EndBySignal(int signal) {
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    sigaction(signal, &fallback, nullptr);
    sigset_t unblocked;
    sigemptyset(&unblocked);
    sigaddset(&unblocked, signal);
    sigprocmask(SIG_UNBLOCK, &unblocked, nullptr);
    raise(signal);
    _exit(128 + signal); // a signal whose default is not to end the process
}

} // namespace host
