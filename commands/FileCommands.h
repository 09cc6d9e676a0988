#pragma once

#include "CommandFrame.h"
#include "CommandReport.h"
#include "CommandRequest.h"
#include "RunState.h"
#include "fileforms/FileForm.h"

namespace kelmora {

// The form that the options "Текст" and "Цифра" choose; "Текст" wins when both are on.
FileForm FormOf(const CommandOptions& options);

// "шифровать" for one file: a chosen or dropped file into a new file of the form that the
// options choose. The source is only read; an existing file is never overwritten.
CommandReport EncryptFile(const CommandRequest& request, RunState& state, ICommandFrame& frame);

// "дешифровать" for one file: recognises the form the options name, checks the key before
// anything is written and restores the stored extension.
CommandReport DecryptFile(const CommandRequest& request, RunState& state, ICommandFrame& frame);

// The end of a one-file command as its report shows it: `doneLabel` when done, the stop
// message when stopped, the refusal's or the failure's message.
void ReportFileOutcome(CommandReport& report, Outcome outcome, StatusLabel doneLabel);

}  // namespace kelmora
