#include "CommandRunner.h"

#include <new>
#include <utility>

#include "KeyFileCommands.h"
#include "files/FileIo.h"
#include "texts/FileErrorText.h"
#include "texts/RunEndText.h"

namespace kelmora {

bool CommandRunner::Run(const std::function<void()>& command) {
    if (busy_) return false;
    busy_ = true;
    try {
        command();
    } catch (...) {
        Fail(std::current_exception());
        return true;
    }
    busy_ = false;
    return true;
}

std::optional<CommandRequest> CommandRunner::Begin(const RunState& state) {
    if (busy_) return std::nullopt;
    busy_ = true;
    CommandRequest request;
    request.Options = display_.Options();
    request.Drop = pendingDrop_;
    request.KeyText = KeyTextToPrepare(display_, state);
    request.LiveFormat = &display_.LiveFormat();
    display_.SetKeyReadOnly(true);
    HideStatusLabels(display_);
    display_.SetCounterPanelVisible(false);
    return request;
}

void CommandRunner::End(const CommandReport& report) {
    // The work is over: the busy look goes before the end is shown.
    display_.SetProgressPosition(0);
    display_.SetBusyCursor(false);
    display_.SetStopHintVisible(false);
    if (report.KeyPrepared) display_.SetKeyModified(false);
    if (report.DropTaken) pendingDrop_.reset();
    try {
        ShowReport(display_, report);
    } catch (...) {
        Fail(std::current_exception());
        return;
    }
    display_.SetKeyReadOnly(false);
    busy_ = false;
}

void CommandRunner::Fail(std::exception_ptr failure) {
    PutWindowBack();
    // The message shows while the command still counts as running: a click meanwhile is
    // refused. An exception of no known kind goes on, the runner free again.
    struct Release {
        bool& flag;
        ~Release() { flag = false; }
    } release{busy_};
    try {
        std::rethrow_exception(std::move(failure));
    } catch (const FileError& error) {
        display_.Message(FileErrorText(error));
    } catch (const std::bad_alloc&) {
        display_.Message(kOutOfMemoryText);
    } catch (const std::exception& error) {
        display_.Message(UnforeseenErrorText(error.what()));
    }
}

bool CommandRunner::RunOpenKeyFile(const WorkPlace& place) {
    return Run([&] {
        HideStatusLabels(display_);
        CommandReport report;
        place([&](RunState&, ICommandFrame& frame) { report = OpenKeyFile(frame); });
        ShowReport(display_, report);
    });
}

bool CommandRunner::RunSaveKeyFile(const WorkPlace& place) {
    return Run([&] {
        HideStatusLabels(display_);
        const SecretText keyText(display_.KeyText());
        CommandReport report;
        place([&](RunState&, ICommandFrame& frame) { report = SaveKeyFile(keyText, frame); });
        ShowReport(display_, report);
    });
}

bool CommandRunner::RunNoteCommand(const RunState& state, const NoteCommand& command) {
    return Run([&] {
        CommandRequest request;
        request.Options = display_.Options();
        request.KeyText = KeyTextToPrepare(display_, state);
        CommandReport report;
        // Shown however the command ends: a key prepared before a file error stays the key.
        struct ShowOnExit {
            ICommandDisplay& display;
            CommandReport& report;
            ~ShowOnExit() {
                if (report.KeyPrepared) display.SetKeyModified(false);
                ShowReport(display, report);
            }
        } show{display_, report};
        command(request, report);
    });
}

void CommandRunner::PutWindowBack() {
    display_.SetBusyCursor(false);
    display_.SetStopHintVisible(false);
    display_.SetProgressPosition(0);
    display_.SetKeyReadOnly(false);
}

std::optional<SecretText> KeyTextToPrepare(ICommandDisplay& display, const RunState& state) {
    if (!display.KeyModified() && state.Key && state.Key->Ready()) return std::nullopt;
    return SecretText(display.KeyText());
}

void ShowReport(ICommandDisplay& display, const CommandReport& report) {
    if (report.NewKeyText) display.SetKeyText(report.NewKeyText->view());
    if (report.KeyTextChanged) display.SetKeyModified(true);
    if (report.Status) display.SetStatusVisible(*report.Status, true);
    if (report.Counters) {
        display.SetCounters(report.Counters->Total, report.Counters->Processed);
        display.SetCounterPanelVisible(true);
    }
    for (const std::u16string& message : report.Messages) display.Message(message);
}

}  // namespace kelmora
