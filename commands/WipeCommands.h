#pragma once

#include "CommandFrame.h"
#include "CommandReport.h"
#include "CommandRequest.h"
#include "RunState.h"

namespace kelmora {

// "удалить файл": overwrites a file in place in alternating passes, then deletes it.
CommandReport WipeFile(const CommandRequest& request, RunState& state, ICommandFrame& frame);

// "удалить папку": wipes every file of a tree and removes its folders.
CommandReport WipeFolder(const CommandRequest& request, RunState& state, ICommandFrame& frame);

}  // namespace kelmora
