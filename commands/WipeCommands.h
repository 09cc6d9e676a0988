#pragma once

#include "CommandFrame.h"
#include "RunState.h"

namespace kelmora {

// "удалить файл": overwrites a file in place in alternating passes, then deletes it.
void WipeFile(TRunState& state, ICommandFrame& frame);

// "удалить папку": wipes every file of a tree and removes its folders.
void WipeFolder(TRunState& state, ICommandFrame& frame);

}  // namespace kelmora
