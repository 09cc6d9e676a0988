#pragma once

#include "CommandFrame.h"
#include "RunState.h"
#include "fileforms/FileForm.h"

namespace kelmora {

// The form that the options "Текст" and "Цифра" choose; "Текст" wins when both are on.
FileForm FormOf(const CommandOptions& options);

// "шифровать" for one file: a chosen or dropped file into a new file of the form that the
// options choose. The source is only read; an existing file is never overwritten.
void EncryptFile(RunState& state, ICommandFrame& frame);

// "дешифровать" for one file: recognises the form the options name, checks the key before
// anything is written and restores the stored extension.
void DecryptFile(RunState& state, ICommandFrame& frame);

}  // namespace kelmora
