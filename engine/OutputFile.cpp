/*
 * Guards a run's output at both ends: an existing name is detected beforehand, and a finished file
 * is synced before the folder entries leading to it.
 */
#include "OutputFile.h"

#include "files/FileSystem.h"

namespace kelmora {

bool OutputTaken(const std::filesystem::path& output) {
    return FileExists(output) || FolderExists(output);
}

void CompleteOutput(File& out, const std::filesystem::path& output) {
    out.GiveUsualPermissions();
    out.Sync();
    out.Close();
    const std::filesystem::path folder = output.parent_path();
    SyncFolder(folder.empty() ? std::filesystem::path(".") : folder);
    // For out/a.txt the holder is empty, so "." is synced.
    if (folder.has_relative_path()) {
        const std::filesystem::path holder = folder.parent_path();
        SyncFolder(holder.empty() ? std::filesystem::path(".") : holder);
    }
}

}  // namespace kelmora
