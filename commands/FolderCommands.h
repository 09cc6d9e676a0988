#pragma once

#include "CommandFrame.h"
#include "RunState.h"

namespace kelmora {

// "шифровать" with "Папка" on: a folder tree into a parallel tree of binary-form files.
void EncryptFolder(RunState& state, ICommandFrame& frame);

// "дешифровать" with "Папка" on: every binary-form file of a tree that the key opens.
void DecryptFolder(RunState& state, ICommandFrame& frame);

}  // namespace kelmora
