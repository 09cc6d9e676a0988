#pragma once

#include "CommandFrame.h"
#include "CommandReport.h"
#include "engine/SecretText.h"

namespace kelmora {

// "открыть": a chosen text file becomes the key text (the report's NewKeyText); the key is
// prepared anew next time. A file error is thrown, for the general error handling.
CommandReport OpenKeyFile(ICommandFrame& frame);

// "сохранить": the key text into a new key file (never over an existing one). The file
// holds the key in the clear, so only its owner may read it. A file error is thrown.
CommandReport SaveKeyFile(const SecretText& keyText, ICommandFrame& frame);

}  // namespace kelmora
