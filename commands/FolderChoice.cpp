#include "FolderChoice.h"

#include <system_error>

#include "files/FileIo.h"
#include "files/FileNames.h"

namespace kelmora {

namespace {

// The lexically normal form without a trailing separator, so that names compare part for part.
std::filesystem::path Tidy(const std::filesystem::path& path) {
    std::filesystem::path normal = path.lexically_normal();
    if (!normal.has_filename() && normal.has_relative_path()) normal = normal.parent_path();
    return normal;
}

// True when `inner` is `outer` itself or lies below it. Whole parts compare, character for
// character: /data2 does not lie in /data.
bool SameOrBelow(const std::filesystem::path& inner, const std::filesystem::path& outer) {
    auto at = inner.begin();
    for (const std::filesystem::path& part : outer) {
        if (at == inner.end() || at->native() != part.native()) return false;
        ++at;
    }
    return true;
}

// The new tree would grow inside the tree being walked: by name, or once links are resolved.
bool OutputLiesInSource(const std::filesystem::path& outputParent,
                        const std::filesystem::path& source) {
    if (SameOrBelow(outputParent, source)) return true;
    std::error_code sourceError, parentError;
    const auto realSource = std::filesystem::weakly_canonical(source, sourceError);
    const auto realParent = std::filesystem::weakly_canonical(outputParent, parentError);
    return !sourceError && !parentError && SameOrBelow(Tidy(realParent), Tidy(realSource));
}

}  // namespace

std::optional<FolderChoice> ChooseFolders(RunState& state, ICommandFrame& frame,
                                           DropAction action) {
    const bool encrypt = action == DropAction::Encrypt;
    std::filesystem::path source;
    std::filesystem::path outputParent;
    if (state.DropPendingFor(action)) {
        state.TakeDrop();
        source = Tidy(state.DroppedPath);
        outputParent = source.parent_path() / Utf16ToPath(encrypt ? u"Ш Папка" : u"Д Папка");
        // A dropped "Ш Папка" would be its own output parent: the walk would list its new tree.
        if (OutputLiesInSource(outputParent, source)) {
            frame.Message(
                encrypt ? u"Эту папку нельзя шифровать перетаскиванием: новая папка оказалась бы "
                          u"внутри неё самой."
                        : u"Эту папку нельзя дешифровать перетаскиванием: новая папка оказалась бы "
                          u"внутри неё самой.");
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
            source = Tidy(*chosenSource);
            outputParent = Tidy(*chosenParent);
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
