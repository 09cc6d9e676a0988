#include <type_traits>
#include <utility>
#include <variant>

#include "FileCommands.h"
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
                report.Tell(StoppedText(/*tree=*/false));
            } else if constexpr (std::is_same_v<End, RunRefused>) {
                report.Tell(RefusalText(end.Reason));
            } else {
                report.Fail(end.Error);
            }
        },
        outcome.Get());
    report.Result = std::move(outcome);
}

}  // namespace kelmora
