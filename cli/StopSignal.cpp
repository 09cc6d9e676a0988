/*
 * Hands each call to the console layer and keeps no state of its own.
 */
#include "StopSignal.h"

#include "files/Console.h"

namespace kelmora::cli {

void InstallStopSignal() {
    InstallStopRequests();
}

bool StopSignalled() {
    return StopRequested();
}

int StoppedStatus() {
    return StopExitStatus();
}

bool WaitReadableUnlessStopped(int fd) {
    // The qualified name matters: unqualified, this function would call itself without end.
    return kelmora::WaitReadableUnlessStopped(fd);
}

}  // namespace kelmora::cli
