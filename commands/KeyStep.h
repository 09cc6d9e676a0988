#pragma once

#include <optional>

#include "CommandFrame.h"
#include "CommandReport.h"
#include "CommandRequest.h"
#include "RunState.h"
#include "engine/SecretText.h"

namespace kelmora {

// How the key step of a command ended.
enum class KeyStepEnd {
    Held,      // the key held is the key box's: nothing to prepare
    Prepared,  // new material from the key box's text: its modified mark is to go
    NoKey,     // the text holds no usable character: "Нет кода", and KeyFailed
};

// The key step of every command that needs a key: with `keyText` (the key box's text, when
// it changed since the last preparation or no key is held) new material is prepared, the
// hourglass showing meanwhile.
KeyStepEnd PrepareKey(const std::optional<SecretText>& keyText, RunState& state,
                      ICommandFrame& frame);

// The key step of a file or folder command: true when a key is ready; the report records a
// key prepared, or tells "Нет кода".
bool KeyReady(const CommandRequest& request, RunState& state, ICommandFrame& frame,
              CommandReport& report);

}  // namespace kelmora
