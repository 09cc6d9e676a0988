#include <type_traits>
#include <utility>
#include <variant>

#include "FileCommands.h"
#include "texts/FileErrorText.h"
#include "texts/RefusalText.h"
#include "texts/RunEndText.h"

namespace kelmora {

void ReportFileOutcome(CommandReport& report, Outcome outcome, StatusLabel doneLabel) {
    std::visit(
        [&](const auto& end) {
            using End = std::decay_t<decltype(end)>;
            if constexpr (std::is_same_v<End, RunDone>) {
                report.Status = doneLabel;
            } else if constexpr (std::is_same_v<End, RunStopped>) {
                // The output cut short that the run removed is named.
                report.Tell(end.Removed.empty() ? std::u16string(StoppedText(/*tree=*/false))
                                                : StoppedFileText(end.Removed, end.Partial));
            } else if constexpr (std::is_same_v<End, RunRefused>) {
                report.Tell(RefusalText(end.Reason));
            } else {
                report.Tell(FileErrorText(end.Error) + RemovedLines(end.Removed));
            }
        },
        outcome.Get());
    report.Result = std::move(outcome);
}

}  // namespace kelmora
