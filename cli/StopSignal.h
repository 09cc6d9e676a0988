#pragma once

namespace kelmora::cli {

// Ctrl-C as the stop key: the first SIGINT asks the running command to stop at its next
// block, as F3 does in the window; a second one ends the process at once (status 130).
// The handler is installed without SA_RESTART, so a blocking terminal read returns early.
void InstallStopSignal();

// True once SIGINT came.
bool StopSignalled();

// Waits until `fd` can be read (or is at its end); false once SIGINT came, also when it
// came just before the wait began, so that a blocking read never misses it.
bool WaitReadableUnlessStopped(int fd);

}  // namespace kelmora::cli
