#pragma once

#include <filesystem>
#include <optional>

#include "CommandFrame.h"
#include "CommandReport.h"
#include "CommandRequest.h"

namespace kelmora {

// The two folders of a folder run: the tree to walk and the top folder of its new tree
// (the output parent and the source's own name), which does not exist yet.
struct FolderChoice {
    std::filesystem::path Source;
    std::filesystem::path Top;
};

// The choice of folders shared by the folder commands of `action` (DropAction::Encrypt,
// DropAction::Decrypt): the pending drop of that action, taken, with its output parent made
// beside the dropped folder ("Ш Папка", "Д Папка"); otherwise the two folder browsers, asked
// again while the output parent is the source or lies inside it. Nothing when the command
// ends here; the report tells what there was to tell.
std::optional<FolderChoice> ChooseFolders(const CommandRequest& request, ICommandFrame& frame,
                                          DropAction action, CommandReport& report);

}  // namespace kelmora
