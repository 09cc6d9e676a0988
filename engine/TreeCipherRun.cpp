#include "TreeCipherRun.h"

#include <array>
#include <cstdint>
#include <optional>

#include "CipherFile.h"
#include "FolderWalk.h"
#include "OutputNames.h"
#include "RestoredName.h"
#include "StopPoll.h"
#include "fileforms/FormHeader.h"
#include "files/FileIo.h"
#include "files/FileNames.h"
#include "files/FileSystem.h"

namespace kelmora {

namespace {

enum class FileResult { PassedOver, Done, Stopped };

// One file of the encryption walk into a new binary-form file; an empty one makes nothing.
FileResult EncryptTreeFile(const Folder& source, const std::filesystem::path& name,
                           const Folder& outputFolder, const std::filesystem::path& outputName,
                           RunningKey key, int strength, StopPoll& poll, IRunProgress& progress) {
    const std::u16string extension = ExtensionOf(name);
    File in = File::OpenListedFile(source, name);
    const std::int64_t size = in.Size();
    if (size == 0) {
        in.Close();
        return FileResult::PassedOver;
    }
    File out = File::CreateNew(outputFolder, outputName, /*ownerOnly=*/true);
    FileProgress bar(progress, size);
    const bool done = WriteEncrypted(in, size, out, FileForm::Binary, key.Material, key.Index,
                                     strength, extension, poll, bar);
    if (done) out.GiveUsualPermissions();
    out.Close();
    in.Close();
    bar.Reset();
    return done ? FileResult::Done : FileResult::Stopped;
}

// Only a regular file of the new tree is replaced; nothing is written through a link. A name
// the system cannot look at is an output that cannot be created.
bool MayReplace(const Folder& outputFolder, const std::filesystem::path& name) {
    return outputFolder.TypeOf(name, FileOp::Create) != EntryType::Other;
}

// One file of the decryption walk: recognised by its content, decrypted into `outputFolder`
// under its restored name when it is a binary-form file that the key and strength open.
FileResult DecryptTreeFile(const Folder& source, const std::filesystem::path& name,
                           const Folder& outputFolder, RunningKey key, int strength,
                           StopPoll& poll, IRunProgress& progress) {
    constexpr int kHead = HeaderLength(FileForm::Binary);
    File in = File::OpenListedFile(source, name);
    const std::int64_t length = in.Size();
    if (length <= kHead) return FileResult::PassedOver;
    std::array<std::uint8_t, kHead> head{};
    in.ReadSome(head.data(), head.size());
    if (!HasMarker(FileForm::Binary, head.data(), head.size())) return FileResult::PassedOver;

    const StoredHeader header =
        ReadHeaderBlock(key.Material, DecodeHeaderBlock(FileForm::Binary, head.data()));
    std::filesystem::path outputName = BaseNameOf(name);
    outputName += Utf16ToPath(RestoredSuffix(header, FileForm::Binary, head[kHead - 1], name));
    const bool opens = KeyCheckMatches(key.Material, header.KeyCheck, StrengthCounts(strength));
    if (!opens || !MayReplace(outputFolder, outputName)) return FileResult::PassedOver;

    File out = File::CreateOrReplace(outputFolder, outputName, /*ownerOnly=*/true);
    FileProgress bar(progress, length);
    const bool done = WriteDecrypted(in, length, FileForm::Binary, out, key.Material, key.Index,
                                     strength, poll, bar);
    if (done) out.GiveUsualPermissions();
    out.Close();
    in.Close();
    bar.Reset();
    return done ? FileResult::Done : FileResult::Stopped;
}

// The checks both tree runs make before the new tree is started.
std::optional<Outcome> RefuseTree(const std::filesystem::path& source,
                                  const std::filesystem::path& top) {
    if (OutputLiesInSource(TidyFolderPath(top).parent_path(), TidyFolderPath(source))) {
        return Outcome::Refuse(RefusalId::OutputInSource, u"Сохраните папку в другой папке");
    }
    if (FolderExists(top)) {
        return Outcome::Refuse(RefusalId::FolderExists, u"Папка с таким именем уже существует");
    }
    return std::nullopt;
}

// Walks the tree into its new tree, `visit` making each file's output. A stop request ends
// it before the next file, as the stop key does inside a file.
template <typename Visit>
Outcome RunTree(const std::filesystem::path& source, const std::filesystem::path& top,
                bool includeHidden, IRunProgress& progress, Visit visit) {
    if (auto refusal = RefuseTree(source, top)) return *refusal;
    progress.WorkStarting();
    Outcome outcome;
    bool stopped = false;
    try {
        outcome.LeftOut = WalkFolderTree(source, top, includeHidden,
                       [&](const Folder& folder, const std::filesystem::path& name,
                           const Folder& outputFolder) {
                           if (progress.StopRequested()) return !(stopped = true);
                           switch (visit(folder, name, outputFolder, outcome)) {
                               case FileResult::Done:
                                   ++outcome.Processed;
                                   break;
                               case FileResult::PassedOver:
                                   break;
                               case FileResult::Stopped:
                                   stopped = true;
                                   break;
                           }
                           return !stopped;
                       });
    } catch (const FileError& error) {
        Outcome failed = Outcome::Fail(error);
        if (FolderExists(top)) failed.Partial = {top};
        failed.Total = outcome.Total;
        failed.Processed = outcome.Processed;
        return failed;
    }
    if (stopped) {
        outcome.Kind = OutcomeKind::Stopped;
        outcome.Partial = {top};
        return outcome;
    }
    // The whole new tree, its files and folder entries, reaches the medium before the run
    // says done: one sync of its file system rather than one per file.
    try {
        SyncFileSystemOf(top);
    } catch (const FileError& error) {
        return Outcome::Fail(error, {top});
    }
    return outcome;
}

}  // namespace

Outcome Encrypt(const EncryptTreeRequest& request, RunningKey key, IRunProgress& progress) {
    // Every file restarts the poll counter.
    StopPoll poll(progress, StopPoll::kCipherLimit);
    return RunTree(request.Source, request.Top, request.IncludeHidden, progress,
                   [&](const Folder& folder, const std::filesystem::path& name,
                       const Folder& outputFolder, Outcome& outcome) {
                       poll.Restart();
                       const std::filesystem::path outputName =
                           TreeEncryptedName(name, request.Format());
                       ++outcome.Total;
                       // Two sources that differ only in their extension: the later is passed over.
                       if (outputFolder.HoldsFile(outputName)) return FileResult::PassedOver;
                       return EncryptTreeFile(folder, name, outputFolder, outputName, key,
                                              request.Strength, poll, progress);
                   });
}

Outcome Decrypt(const DecryptTreeRequest& request, RunningKey key, IRunProgress& progress) {
    // The poll counter runs over the whole run.
    StopPoll poll(progress, StopPoll::kCipherLimit);
    return RunTree(request.Source, request.Top, true, progress,
                   [&](const Folder& folder, const std::filesystem::path& name,
                       const Folder& outputFolder, Outcome& outcome) {
                       ++outcome.Total;
                       return DecryptTreeFile(folder, name, outputFolder, key, request.Strength,
                                              poll, progress);
                   });
}

}  // namespace kelmora
