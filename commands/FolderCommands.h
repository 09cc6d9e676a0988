#pragma once

#include "CommandFrame.h"
#include "CommandReport.h"
#include "CommandRequest.h"
#include "RunState.h"

namespace kelmora {

// "шифровать" with "Папка" on: a folder tree into a parallel tree of binary-form files.
CommandReport EncryptFolder(const CommandRequest& request, RunState& state, ICommandFrame& frame);

// "дешифровать" with "Папка" on: every binary-form file of a tree that the key opens.
CommandReport DecryptFolder(const CommandRequest& request, RunState& state, ICommandFrame& frame);

}  // namespace kelmora
