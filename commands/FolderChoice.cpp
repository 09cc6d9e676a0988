#include "FolderChoice.h"

#include "engine/OutputNames.h"
#include "files/FileIo.h"
#include "files/FileNames.h"
#include "texts/ProgramFileNames.h"
#include "texts/RefusalText.h"
#include "texts/WindowTexts.h"

namespace kelmora {

std::optional<FolderChoice> ChooseFolders(const CommandRequest& request, ICommandFrame& frame,
                                          DropAction action, CommandReport& report) {
    const bool encrypt = action == DropAction::Encrypt;
    std::filesystem::path source;
    std::filesystem::path outputParent;
    if (const std::filesystem::path* dropped = request.DroppedFor(action)) {
        report.DropTaken = true;
        source = TidyFolderPath(*dropped);
        outputParent = DroppedTreeParent(source, encrypt);
        // A dropped "Ш Папка" would be its own output parent: the walk would list its new tree.
        if (OutputLiesInSource(outputParent, source)) {
            report.Tell(RefusalText({RefusalId::DroppedTreeInItself, {}, {}, encrypt}));
            return std::nullopt;
        }
        EnsureFolder(outputParent);
    } else {
        std::filesystem::path lastSource;
        std::filesystem::path lastParent;
        for (;;) {
            const auto chosenSource = frame.BrowseFolder(kChooseFolderPrompt, lastSource);
            if (!chosenSource) return std::nullopt;
            const auto chosenParent = frame.BrowseFolder(kSaveFolderPrompt, lastParent);
            if (!chosenParent) return std::nullopt;
            source = TidyFolderPath(*chosenSource);
            outputParent = TidyFolderPath(*chosenParent);
            if (!OutputLiesInSource(outputParent, source)) break;
            // Asked while the command runs: the browsers come again after it.
            frame.Message(RefusalText({RefusalId::OutputInSource}));
            lastSource = *chosenSource;
            lastParent = *chosenParent;
        }
    }
    FolderChoice choice{source, outputParent / source.filename()};
    // The source's own parent as output parent ends here too: the top would be the source.
    if (FolderExists(choice.Top)) {
        report.Tell(RefusalText({RefusalId::FolderExists, {}, {}, false, choice.Top}));
        return std::nullopt;
    }
    return choice;
}

}  // namespace kelmora
