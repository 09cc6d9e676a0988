#include "StopSignal.h"

#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

namespace kelmora::cli {

namespace {

volatile sig_atomic_t stopSignalled = 0;

void OnInterrupt(int) {
    if (stopSignalled) _exit(130);
    stopSignalled = 1;
}

}  // namespace

void InstallStopSignal() {
    struct sigaction action {};
    action.sa_handler = OnInterrupt;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;
    sigaction(SIGINT, &action, nullptr);
}

bool StopSignalled() {
    return stopSignalled != 0;
}

bool WaitReadableUnlessStopped(int fd) {
    // SIGINT is held back between the look at the flag and the wait, and let in only
    // inside the wait itself.
    sigset_t interrupt, previous;
    sigemptyset(&interrupt);
    sigaddset(&interrupt, SIGINT);
    sigprocmask(SIG_BLOCK, &interrupt, &previous);
    sigset_t duringWait = previous;
    sigdelset(&duringWait, SIGINT);
    bool readable = false;
    while (!stopSignalled) {
        pollfd wanted{fd, POLLIN, 0};
        const int ready = ::ppoll(&wanted, 1, nullptr, &duringWait);
        if (ready > 0 || (ready < 0 && errno != EINTR)) {
            readable = true;  // an error is left for the read to report
            break;
        }
    }
    sigprocmask(SIG_SETMASK, &previous, nullptr);
    return readable;
}

}  // namespace kelmora::cli
