#pragma once

namespace kelmora::cli {

// Ctrl-C as the stop key, and SIGTERM and SIGHUP alike (on Windows Ctrl-Break and the
// console's close): the first asks the running command to stop at its next block, as F3
// does in the window; a second one ends the process at once, the terminal's echo put back.
// A blocking read of the key returns early when one comes.
void InstallStopSignal();

// True once a stop signal came.
bool StopSignalled();

// The exit status of a stopped run: 130 after Ctrl-C (SIGINT), 143 after SIGTERM, 129
// after SIGHUP.
int StoppedStatus();

// Waits until `fd` can be read (or is at its end); false once a stop signal came, also when
// it came just before the wait began, so that a blocking read never misses it.
bool WaitReadableUnlessStopped(int fd);

}  // namespace kelmora::cli
