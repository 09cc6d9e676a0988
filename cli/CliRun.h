#pragma once

#include "CliOptions.h"

namespace kelmora::cli {

// Exit statuses, by the kind of outcome.
inline constexpr int kDone = 0;
inline constexpr int kRefused = 1;  // refused, or a tree run that made nothing
inline constexpr int kUsage = 2;
inline constexpr int kFailed = 3;   // the system refused an operation on a file or folder
inline constexpr int kOmitted = 4;  // done, but not all: what was left out is named
inline constexpr int kStopped = 130;

// Runs the command the options name: builds the engine's request (the output where -o
// says, exactly, or where a drop on the window would put it), runs it with the terminal's
// progress and Ctrl-C, tells the outcome on standard error and returns its exit status. An
// exact or default output that a failure cut short is removed, never left under its name.
// Throws UsageError for what only the file system can tell is a wrong command line.
int RunCommand(const CliOptions& options);

}  // namespace kelmora::cli
