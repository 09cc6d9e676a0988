#include "FolderChoice.h"

#include <system_error>

#include "engine/OutputNames.h"
#include "files/FileIo.h"
#include "files/FileNames.h"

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
            frame.Message(DroppedTreeInsideItselfText(encrypt));
            return std::nullopt;
        }
        EnsureFolder(outputParent);
    } else {
        std::filesystem::path lastSource;
        std::filesystem::path lastParent;
        for (;;) {
            const auto chosenSource = frame.BrowseFolder(u"Выберите папку", lastSource);
            if (!chosenSource) return std::nullopt;
            const auto chosenParent = frame.BrowseFolder(u"Сохраните папку", lastParent);
            if (!chosenParent) return std::nullopt;
            source = TidyFolderPath(*chosenSource);
            outputParent = TidyFolderPath(*chosenParent);
            if (!OutputLiesInSource(outputParent, source)) break;
            frame.Message(u"Сохраните папку в другой папке");
            lastSource = *chosenSource;
            lastParent = *chosenParent;
        }
    }
    FolderChoice choice{source, outputParent / source.filename()};
    // The source's own parent as output parent ends here too: the top would be the source.
    if (FolderExists(choice.top)) {
        frame.Message(u"Папка с таким именем уже существует");
        return std::nullopt;
    }
    return choice;
}

}  // namespace kelmora
