#pragma once

#include "CommandFrame.h"
#include "RunState.h"

namespace kelmora {

// Prepares the key material from the key box's text: "Нет кода" and
// KeyFailed when the text holds no usable character; otherwise new material, the
// hourglass while it is built, and the key box's modified mark cleared.
void PrepareKeyFromBox(RunState& state, ICommandFrame& frame);

// The key step of every command that needs a key: prepares the key when the key text
// changed since the last preparation. False when the command must end (the user was told).
bool KeyReady(RunState& state, ICommandFrame& frame);

}  // namespace kelmora
