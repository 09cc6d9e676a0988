#pragma once

#include "CommandFrame.h"
#include "RunState.h"

namespace kelmora {

// "удалить файл": overwrites a file in place in alternating passes, then deletes it.
void WipeFile(RunState& state, ICommandFrame& frame);

// "удалить папку": wipes every file of a tree and removes its folders.
void WipeFolder(RunState& state, ICommandFrame& frame);

}  // namespace kelmora
