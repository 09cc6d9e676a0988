#pragma once

#include <atomic>
#include <filesystem>
#include <optional>

#include "CommandFrame.h"
#include "engine/SecretText.h"

namespace kelmora {

// What a pending drop asks for.
enum class DropAction : std::uint8_t { None, Encrypt, Decrypt, Wipe };

// A drop that waits for the command of its action: the first item dropped.
struct PendingDrop {
    std::filesystem::path Path;
    DropAction Action = DropAction::None;
};

// What a command of the main window works on, as the window had it when the command began:
// the options, the pending drop (the command of its action takes its path instead of asking
// the dialogs), the key box's text when the key must be prepared first, and "Формат" as the
// window keeps it while the run lasts.
struct CommandRequest {
    CommandOptions Options;
    std::optional<PendingDrop> Drop;
    std::optional<SecretText> KeyText;
    const std::atomic<bool>* LiveFormat = nullptr;

    // The dropped path when the pending drop is for `action`.
    const std::filesystem::path* DroppedFor(DropAction action) const {
        return Drop && Drop->Action == action ? &Drop->Path : nullptr;
    }
    bool Format() const { return LiveFormat ? LiveFormat->load() : Options.Format; }
};

}  // namespace kelmora
