#include "FolderChoice.h"

#include <system_error>

#include "engine/OutputNames.h"
#include "files/FileIo.h"
#include "files/FileNames.h"
#include "texts/ProgramFileNames.h"
#include "texts/RefusalText.h"
#include "texts/WindowTexts.h"

namespace kelmora {

std::optional<FolderChoice> ChooseFolders(RunState& state, ICommandFrame& frame,
                                          DropAction action) {
    const bool encrypt = action == DropAction::Encrypt;
    std::filesystem::path source;
    std::filesystem::path outputParent;
    if (state.DropPendingFor(action)) {
        state.TakeDrop();
        source = TidyFolderPath(state.DroppedPath);
        outputParent = DroppedTreeParent(source, encrypt);
        // A dropped "Ш Папка" would be its own output parent: the walk would list its new tree.
        if (OutputLiesInSource(outputParent, source)) {
            frame.Message(RefusalText({RefusalId::DroppedTreeInItself, {}, {}, encrypt}));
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
            frame.Message(RefusalText({RefusalId::OutputInSource}));
            lastSource = *chosenSource;
            lastParent = *chosenParent;
        }
    }
    FolderChoice choice{source, outputParent / source.filename()};
    // The source's own parent as output parent ends here too: the top would be the source.
    if (FolderExists(choice.top)) {
        frame.Message(RefusalText({RefusalId::FolderExists}));
        return std::nullopt;
    }
    return choice;
}

}  // namespace kelmora
