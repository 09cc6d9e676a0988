#pragma once

#include "CommandFrame.h"
#include "RunState.h"

namespace kelmora {

// "шифровать" for one file: a chosen or dropped file into a new file of the form that the
// options choose. The source is only read; an existing file is never overwritten.
void EncryptFile(RunState& state, ICommandFrame& frame);

// "дешифровать" for one file: recognises the form the options name, checks the key before
// anything is written and restores the stored extension.
void DecryptFile(RunState& state, ICommandFrame& frame);

}  // namespace kelmora
