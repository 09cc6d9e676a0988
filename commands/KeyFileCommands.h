#pragma once

#include "CommandFrame.h"
#include "RunState.h"

namespace kelmora {

// "открыть": a chosen text file becomes the key text; the key is prepared anew next time.
void OpenKeyFile(ICommandFrame& frame);

// "сохранить": the key text into a new key file (never over an existing one). The file
// holds the key in the clear, so only its owner may read it.
void SaveKeyFile(ICommandFrame& frame);

}  // namespace kelmora
