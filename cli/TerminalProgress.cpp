/*
 * Answers both stop queries from the stop signal; StopKeyHeld also refreshes the progress line.
 */
#include "TerminalProgress.h"

#include "StopSignal.h"

namespace kelmora::cli {

bool TerminalProgress::StopKeyHeld() {
    meter_.Refresh();
    return StopSignalled();
}

bool TerminalProgress::StopRequested() {
    return StopSignalled();
}

}  // namespace kelmora::cli
