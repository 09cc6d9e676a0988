#pragma once

#include <optional>
#include <string>
#include <vector>

#include "CommandDisplay.h"
#include "engine/Outcome.h"
#include "engine/SecretText.h"
#include "texts/FileErrorText.h"

namespace kelmora {

// What a command did, for the window to show once its work has ended: the engine's outcome
// when it came that far (with the counts, what was left out, what is unfinished), the status
// label, the counter lines and the messages, one after the other; and what the window keeps
// of it: a key prepared from the key box, a pending drop taken.
struct CommandReport {
    struct CounterLines {
        std::u16string Total;
        std::u16string Processed;
    };

    std::optional<Outcome> Result;
    std::optional<StatusLabel> Status;
    std::optional<CounterLines> Counters;
    std::vector<std::u16string> Messages;
    bool KeyPrepared = false;  // the key box's text became the key: its modified mark goes
    bool DropTaken = false;    // the pending drop was this command's input
    std::optional<SecretText> NewKeyText;  // a key file's text, for the key box
    bool KeyTextChanged = false;           // the key box's text counts as changed

    void Tell(std::u16string_view text) { Messages.emplace_back(text); }
    // A file error of the command's own steps (making an output folder, reading a header),
    // told as the general error handling tells one.
    void Fail(const FileError& error) { Messages.push_back(FileErrorText(error)); }
};

// Shows a report: a key file's text, the status label, the counters, then the messages.
void ShowReport(ICommandDisplay& display, const CommandReport& report);

}  // namespace kelmora
