#include "TreeCipherRun.h"

#include <array>
#include <cerrno>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <unordered_set>

#include "CipherFile.h"
#include "FolderWalk.h"
#include "OutputNames.h"
#include "RestoredName.h"
#include "StopPoll.h"
#include "TreeJobs.h"
#include "TreeSync.h"
#include "fileforms/FormHeader.h"
#include "files/FileIo.h"
#include "files/FileNames.h"
#include "files/FileSystem.h"

namespace kelmora {

namespace {

// One file of a tree run once its input and output are open: the transform, on the walk's
// thread or on a worker. What it needs of the run comes with it.
struct FileWork {
    File in;
    File out;
    std::int64_t length = 0;
    bool decrypt = false;
    std::u16string extension;  // an encryption's stored extension
    bool syncOwn = false;      // synced by itself once complete (see TreeSync)
};

// What a run's files share of the key and the strength, made once per run.
struct RunCipher {
    const KeyMaterial& key;
    int strength;
    KeyCheck check;

    RunCipher(const KeyMaterial& k, int s) : key(k), strength(s), check(k, StrengthCounts(s)) {}
};

FileResult DoWork(FileWork& work, const RunCipher& cipher, std::int32_t& keyIndex, StopPoll& poll,
                  IRunProgress& progress) {
    FileProgress bar(progress, work.length);
    const bool done =
        work.decrypt
            ? WriteDecrypted(work.in, work.length, FileForm::Binary, work.out, cipher.key, keyIndex,
                             cipher.strength, poll, bar)
            : WriteEncrypted(work.in, work.length, work.out, FileForm::Binary, cipher.key, keyIndex,
                             cipher.strength, cipher.check, work.extension, poll, bar);
    if (done) {
        work.out.GiveUsualPermissions();
        if (work.syncOwn) work.out.Sync();
    }
    work.out.Close();
    work.in.Close();
    bar.Reset();
    return done ? FileResult::Done : FileResult::Stopped;
}

// The outputs the run has created in the folder of the new tree that the walk is in. The new
// tree is the run's own and a folder's sub-folders are made only after its files, so a name
// not among them is free, and telling so costs no call to the system; a name the system
// still finds taken (another program's, or one that differs only in case where the file
// system ignores case) is treated as a taken name always was.
class OutputsHere {
  public:
    void Enter(const Folder& outputFolder) {
        if (!(folder_ == outputFolder.Id())) {
            names_.clear();
            folder_ = outputFolder.Id();
        }
    }
    bool Made(const std::filesystem::path& name) const { return names_.contains(name.native()); }
    void Add(const std::filesystem::path& name) { names_.insert(name.native()); }

  private:
    FolderId folder_;
    std::unordered_set<std::filesystem::path::string_type> names_;
};

bool NameTaken(const FileError& error) {
    return error.Op() == FileOp::Create && error.Error() == EEXIST;
}

// One file of the encryption walk into a new binary-form file: its input and output opened.
// An empty one makes nothing; of two sources whose output names meet, the later is passed
// over.
std::optional<FileWork> OpenForEncryption(const Folder& source, const std::filesystem::path& name,
                                          const Folder& outputFolder,
                                          const std::filesystem::path& outputName,
                                          OutputsHere& outputs) {
    if (outputs.Made(outputName)) return std::nullopt;
    File in = File::OpenListedFile(source, name);
    const std::int64_t size = in.Size();
    if (size == 0) {
        in.Close();
        return std::nullopt;
    }
    std::optional<File> out;
    try {
        out.emplace(File::CreateNew(outputFolder, outputName, /*ownerOnly=*/true));
    } catch (const FileError& error) {
        if (!NameTaken(error)) throw;
        in.Close();
        return std::nullopt;
    }
    outputs.Add(outputName);
    return FileWork{std::move(in), std::move(*out), size, false, ExtensionOf(name)};
}

// Only a regular file of the new tree is replaced; nothing is written through a link. A name
// the system cannot look at is an output that cannot be created.
bool MayReplace(const Folder& outputFolder, const std::filesystem::path& name) {
    return outputFolder.TypeOf(name, FileOp::Create) != EntryType::Other;
}

// Called with an output's name just before the output is created or replaced.
using BeforeCreate = std::function<void(const std::filesystem::path& outputName)>;

// One file of the decryption walk: recognised by its content, opened with its output under
// its restored name in `outputFolder` when it is a binary-form file that the key and strength
// open.
std::optional<FileWork> OpenForDecryption(const Folder& source, const std::filesystem::path& name,
                                          const Folder& outputFolder, const RunCipher& cipher,
                                          OutputsHere& outputs, const BeforeCreate& beforeCreate) {
    constexpr int kHead = HeaderLength(FileForm::Binary);
    File in = File::OpenListedFile(source, name);
    const std::int64_t length = in.Size();
    if (length <= kHead) return std::nullopt;
    std::array<std::uint8_t, kHead> head{};
    in.ReadSome(head.data(), head.size());
    if (!HasMarker(FileForm::Binary, head.data(), head.size())) return std::nullopt;

    const StoredHeader header =
        ReadHeaderBlock(cipher.key, DecodeHeaderBlock(FileForm::Binary, head.data()));
    std::filesystem::path outputName = BaseNameOf(name);
    outputName += Utf16ToPath(RestoredSuffix(header, FileForm::Binary, head[kHead - 1], name));
    if (!cipher.check.Fits(header.KeyCheck)) return std::nullopt;

    if (!outputs.Made(outputName)) {
        beforeCreate(outputName);
        try {
            File out = File::CreateNew(outputFolder, outputName, /*ownerOnly=*/true);
            outputs.Add(outputName);
            return FileWork{std::move(in), std::move(out), length, true, {}};
        } catch (const FileError& error) {
            if (!NameTaken(error)) throw;
        }
    }
    if (!MayReplace(outputFolder, outputName)) return std::nullopt;
    beforeCreate(outputName);
    File out = File::CreateOrReplace(outputFolder, outputName, /*ownerOnly=*/true);
    outputs.Add(outputName);
    return FileWork{std::move(in), std::move(out), length, true, {}};
}

// The checks both tree runs make before the new tree is started.
std::optional<Outcome> RefuseTree(const std::filesystem::path& source,
                                  const std::filesystem::path& top) {
    if (OutputLiesInSource(TidyFolderPath(top).parent_path(), TidyFolderPath(source))) {
        return Refusal{RefusalId::OutputInSource};
    }
    if (FolderExists(top)) return Refusal{RefusalId::FolderExists};
    return std::nullopt;
}

// How a tree run treats its files: `open` opens one on the walk's thread (nothing when the
// file is passed over), telling `beforeCreate` the output's name first.
struct TreeFiles {
    std::function<std::optional<FileWork>(const Folder& folder, const std::filesystem::path& name,
                                          const Folder& outputFolder, RunCounts& counts,
                                          OutputsHere& outputs, const BeforeCreate& beforeCreate)>
        open;
    std::function<void()> beforeFile = [] {};
};

// Walks the tree into its new tree, one file after the other (one job) or with workers. A
// stop request ends it before the next file, as the stop key does inside a file. The
// workers' outputs are opened in the walk's order, so the new tree, its names and the
// counts are those of the one-by-one walk; a stop or a failure leaves the new tree's top.
Outcome RunTree(const std::filesystem::path& source, const std::filesystem::path& top,
                bool includeHidden, int jobs, RunningKey key, const RunCipher& cipher,
                StopPoll& poll, IRunProgress& progress, const TreeFiles& files) {
    if (auto refusal = RefuseTree(source, top)) return *refusal;
    progress.WorkStarting();
    StopPoll betweenFiles(progress, StopPoll::kCipherLimit);
    RunDone outcome;
    bool stopped = false;
    std::optional<FileError> failure;
    std::optional<TreeJobs> workers;
    if (jobs > 1) workers.emplace(jobs, progress, key.Index);
    // Outputs being written by a worker in the folder the walk is in: a second output of the
    // same name (a decryption may restore two files to one name) waits for the first.
    std::set<std::filesystem::path> writing;
    FolderId writingIn;
    OutputsHere outputs;
    TreeSync sync(source, includeHidden);
    try {
        outcome.LeftOut = WalkFolderTree(
            source, top, includeHidden,
            [&](const Folder& folder, const std::filesystem::path& name,
                const Folder& outputFolder) {
                if (betweenFiles.StopBeforeFile()) return !(stopped = true);
                files.beforeFile();
                outputs.Enter(outputFolder);
                if (workers && !(writingIn == outputFolder.Id())) {
                    writing.clear();
                    writingIn = outputFolder.Id();
                }
                const BeforeCreate beforeCreate = [&](const std::filesystem::path& outputName) {
                    // The same name again: the earlier output is finished before it is replaced.
                    if (workers && !writing.insert(outputName).second) {
                        workers->Finish();
                        writing = {outputName};
                    }
                };
                std::optional<FileWork> work =
                    files.open(folder, name, outputFolder, outcome.Counts, outputs, beforeCreate);
                if (!work) return true;
                work->syncOwn = sync.SyncOutput();
                if (!workers) {
                    switch (DoWork(*work, cipher, key.Index, poll, progress)) {
                        case FileResult::Done:
                            ++outcome.Counts.Processed;
                            return true;
                        case FileResult::PassedOver:
                            return true;
                        case FileResult::Stopped:
                            stopped = true;
                            return false;
                    }
                    return true;
                }
                auto shared = std::make_shared<FileWork>(std::move(*work));
                return workers->Add(
                    [shared, &cipher](IRunProgress& jobProgress, std::int32_t& keyIndex) {
                        StopPoll jobPoll(jobProgress, StopPoll::kCipherLimit);
                        return DoWork(*shared, cipher, keyIndex, jobPoll, jobProgress);
                    });
            },
            [&sync](const Folder& made) { sync.FolderMade(made.Path()); });
    } catch (const FileError& error) {
        failure = error;
    }
    if (workers) {
        // What is under way is finished (or stopped with the run) before the run ends.
        if (stopped) workers->Stop();
        workers->Finish();
        outcome.Counts.Processed = workers->Done();
        stopped = stopped || workers->Stopped();
        if (workers->Failure()) failure = workers->Failure();
    }
    if (failure) {
        std::vector<std::filesystem::path> partial;
        if (FolderExists(top)) partial = {top};
        return RunFailed{*failure, std::move(partial), outcome.Counts};
    }
    if (stopped) return RunStopped{{top}, outcome.Counts};
    // The whole new tree, its files and folder entries, reaches the medium before the run
    // says done.
    try {
        sync.Finish(top);
    } catch (const FileError& error) {
        return RunFailed{error, {top}, outcome.Counts};
    }
    return outcome;
}

int JobsFor(int asked) {
    return asked > 0 ? asked : DefaultTreeJobs();
}

}  // namespace

Outcome Encrypt(const EncryptTreeRequest& request, RunningKey key, IRunProgress& progress) {
    // One by one, every file restarts the poll counter.
    StopPoll poll(progress, StopPoll::kCipherLimit);
    TreeFiles files;
    files.beforeFile = [&poll] { poll.Restart(); };
    files.open = [&](const Folder& folder, const std::filesystem::path& name,
                     const Folder& outputFolder, RunCounts& counts, OutputsHere& outputs,
                     const BeforeCreate&) -> std::optional<FileWork> {
        const std::filesystem::path outputName =
            TreeEncryptedName(name, !request.Format || request.Format->load());
        ++counts.Total;
        // Two sources that differ only in their extension: the later is passed over (the
        // earlier output was created by the walk, whoever writes it).
        return OpenForEncryption(folder, name, outputFolder, outputName, outputs);
    };
    const RunCipher cipher(key.Material, request.Strength);
    return RunTree(request.Source, request.Top, request.IncludeHidden, JobsFor(request.Jobs), key,
                   cipher, poll, progress, files);
}

Outcome Decrypt(const DecryptTreeRequest& request, RunningKey key, IRunProgress& progress) {
    // One by one, the poll counter runs over the whole run.
    StopPoll poll(progress, StopPoll::kCipherLimit);
    const RunCipher cipher(key.Material, request.Strength);
    TreeFiles files;
    files.open = [&](const Folder& folder, const std::filesystem::path& name,
                     const Folder& outputFolder, RunCounts& counts, OutputsHere& outputs,
                     const BeforeCreate& beforeCreate) -> std::optional<FileWork> {
        ++counts.Total;
        return OpenForDecryption(folder, name, outputFolder, cipher, outputs, beforeCreate);
    };
    return RunTree(request.Source, request.Top, true, JobsFor(request.Jobs), key, cipher, poll,
                   progress, files);
}

}  // namespace kelmora
