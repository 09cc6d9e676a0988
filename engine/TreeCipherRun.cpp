#include "TreeCipherRun.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <system_error>
#include <unordered_set>
#include <vector>

#include "CipherFile.h"
#include "FolderWalk.h"
#include "OutputNames.h"
#include "RestoredName.h"
#include "StopPoll.h"
#include "TreeJobs.h"
#include "TreeSync.h"
#include "UnfinishedOutputs.h"
#include "fileforms/FormHeader.h"
#include "files/FileIo.h"
#include "files/FileNames.h"
#include "files/FileSystem.h"

namespace kelmora {

namespace {

// One file of a tree run once its input and output are open: the transform, on the walk's
// thread or on a worker. What it needs of the run comes with it. An output not finished
// goes when the work does.
struct FileWork {
    UnfinishedOutput unfinished;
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
    if (!done) return FileResult::Stopped;
    work.unfinished.Finished();
    return FileResult::Done;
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

// The new output `outputName` of an open input, created new: a run never replaces what it
// made (two sources may give one name). Nothing when its name is taken or not held by the
// system, which `leftOut` then tells of `source`.
std::optional<FileWork> CreateOutput(File in, std::int64_t length, bool decrypt,
                                     std::u16string extension, const Folder& source,
                                     const std::filesystem::path& name, const Folder& outputFolder,
                                     const std::filesystem::path& outputName, OutputsHere& outputs,
                                     Omissions& leftOut, UnfinishedOutputs& unfinished) {
    try {
        File out = File::CreateNew(outputFolder, outputName, /*ownerOnly=*/true);
        UnfinishedOutput guard(out.Path(), unfinished);
        outputs.Add(outputName);
        return FileWork{std::move(guard), std::move(in), std::move(out),
                        length,           decrypt,       std::move(extension)};
    } catch (const FileError& error) {
        if (error.Error() == EEXIST) {
            leftOut.Add(LeftOutReason::NameTaken, source.PathOf(name));
        } else if (error.NameNotHeld()) {
            leftOut.Add(LeftOutReason::NameNotHeld, source.PathOf(name), error);
        } else {
            throw;
        }
        in.Close();
        return std::nullopt;
    }
}

// The input `name` of `source`, opened: nothing when it cannot be opened, which `leftOut`
// then tells with the system's reason. The run goes on with the other files.
std::optional<File> OpenInput(const Folder& source, const std::filesystem::path& name,
                              Omissions& leftOut) {
    try {
        return File::OpenListedFile(source, name);
    } catch (const FileError& error) {
        leftOut.Add(LeftOutReason::Unreadable, source.PathOf(name), error);
        return std::nullopt;
    }
}

// One file of the encryption walk into a new binary-form file: its input and output opened.
// An empty one makes nothing; of two sources whose output names meet, the later is passed
// over and named.
std::optional<FileWork> OpenForEncryption(const Folder& source, const std::filesystem::path& name,
                                          const Folder& outputFolder,
                                          const std::filesystem::path& outputName,
                                          OutputsHere& outputs, Omissions& leftOut,
                                          UnfinishedOutputs& unfinished) {
    if (outputs.Made(outputName)) {
        leftOut.Add(LeftOutReason::NameTaken, source.PathOf(name));
        return std::nullopt;
    }
    std::optional<File> in = OpenInput(source, name, leftOut);
    if (!in) return std::nullopt;
    const std::int64_t size = in->Size();
    if (size == 0) {
        in->Close();
        leftOut.Add(LeftOutReason::Empty, source.PathOf(name));
        return std::nullopt;
    }
    return CreateOutput(std::move(*in), size, false, ExtensionOf(name), source, name, outputFolder,
                        outputName, outputs, leftOut, unfinished);
}

// One file of the decryption walk: recognised by its content, opened with its output under
// its restored name in `outputFolder` when it is a binary-form file that the key and strength
// open. Other files are counted, not named: they are not the key's to open.
std::optional<FileWork> OpenForDecryption(const Folder& source, const std::filesystem::path& name,
                                          const Folder& outputFolder, const RunCipher& cipher,
                                          OutputsHere& outputs, Omissions& leftOut,
                                          UnfinishedOutputs& unfinished) {
    constexpr int kHead = HeaderLength(FileForm::Binary);
    std::optional<File> in = OpenInput(source, name, leftOut);
    if (!in) return std::nullopt;
    std::array<std::uint8_t, kHead> head{};
    std::int64_t length = 0;
    try {
        length = in->Size();
        if (length <= kHead) return std::nullopt;
        in->ReadSome(head.data(), head.size());
    } catch (const FileError& error) {
        leftOut.Add(LeftOutReason::Unreadable, source.PathOf(name), error);
        return std::nullopt;
    }
    if (!HasMarker(FileForm::Binary, head.data(), head.size())) return std::nullopt;

    const StoredHeader header =
        ReadHeaderBlock(cipher.key, DecodeHeaderBlock(FileForm::Binary, head.data()));
    std::filesystem::path outputName = BaseNameOf(name);
    outputName += Utf16ToPath(RestoredSuffix(header, FileForm::Binary, head[kHead - 1], name));
    if (!cipher.check.Fits(header.KeyCheck)) return std::nullopt;
    // A decryption never replaces a file it made: of two that restore to one name, the
    // first is kept and the second named.
    if (outputs.Made(outputName)) {
        leftOut.Add(LeftOutReason::NameTaken, source.PathOf(name));
        return std::nullopt;
    }
    return CreateOutput(std::move(*in), length, true, {}, source, name, outputFolder, outputName,
                        outputs, leftOut, unfinished);
}

// The checks both tree runs make before the new tree is started.
std::optional<Outcome> RefuseTree(const std::filesystem::path& source,
                                  const std::filesystem::path& top) {
    if (OutputLiesInSource(TidyFolderPath(top).parent_path(), TidyFolderPath(source))) {
        return Refusal{RefusalId::OutputInSource};
    }
    if (FolderExists(top)) return Refusal{RefusalId::FolderExists, {}, {}, false, top};
    return std::nullopt;
}

// How a tree run treats its files: `open` opens one on the walk's thread (nothing when the
// file is passed over, which it tells `leftOut` where the user must hear of it).
struct TreeFiles {
    std::function<std::optional<FileWork>(
        const Folder& folder, const std::filesystem::path& name, const Folder& outputFolder,
        RunCounts& counts, OutputsHere& outputs, Omissions& leftOut, UnfinishedOutputs& unfinished)>
        open;
    std::function<void()> beforeFile = [] {};
};

// Walks the tree into its new tree, one file after the other (one job) or with workers. A
// stop request ends it before the next file, as the stop key does inside a file. The
// workers' outputs are opened in the walk's order, so the new tree, its names and the
// counts are those of the one-by-one walk; a stop or a failure removes every output it did
// not finish (named in Removed) and leaves the new tree's top with the finished ones.
Outcome RunTree(const std::filesystem::path& source, const std::filesystem::path& top,
                bool includeHidden, int jobs, RunningKey key, const RunCipher& cipher,
                StopPoll& poll, IRunProgress& progress, const TreeFiles& files) {
    if (auto refusal = RefuseTree(source, top)) return *refusal;
    progress.WorkStarting();
    // Before the workers: the walk makes folders while they complete files.
    LearnCreationMask();
    StopPoll betweenFiles(progress, StopPoll::kCipherLimit);
    RunDone outcome;
    bool stopped = false;
    std::optional<FileError> failure;
    // Declared before the workers, whose unfinished outputs it gathers as they end.
    UnfinishedOutputs unfinished;
    std::optional<TreeJobs> workers;
    if (jobs > 1) workers.emplace(jobs, progress, key.Index);
    OutputsHere outputs;
    TreeSync sync(source, includeHidden);
    try {
        outcome.LeftOut = WalkFolderTree(
            source, top, includeHidden,
            [&](const Folder& folder, const std::filesystem::path& name, const Folder& outputFolder,
                Omissions& leftOut) {
                if (betweenFiles.StopBeforeFile()) return !(stopped = true);
                files.beforeFile();
                outputs.Enter(outputFolder);
                std::optional<FileWork> work = files.open(
                    folder, name, outputFolder, outcome.Counts, outputs, leftOut, unfinished);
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
                const std::int64_t bytes = shared->length;
                return workers->Add(
                    [shared, &cipher](IRunProgress& jobProgress, std::int32_t& keyIndex) {
                        StopPoll jobPoll(jobProgress, StopPoll::kCipherLimit);
                        return DoWork(*shared, cipher, keyIndex, jobPoll, jobProgress);
                    },
                    bytes);
            },
            [&sync](const Folder& made) { sync.FolderMade(made.Path()); });
    } catch (const FileError& error) {
        failure = error;
    }
    if (workers) {
        // What is under way is finished (or stopped with the run) before the run ends.
        if (stopped || failure) workers->Stop();
        workers->Finish();
        outcome.Counts.Processed = workers->Done();
        stopped = stopped || workers->Stopped();
        if (!failure && workers->Failure()) failure = workers->Failure();
        // The jobs that never ran take their outputs with them.
        workers.reset();
    }
    if (failure || stopped) {
        std::vector<std::filesystem::path> partial = unfinished.TakeKept();
        if (FolderExists(top)) partial.insert(partial.begin(), top);
        if (failure) {
            return RunFailed{*failure, std::move(partial), outcome.Counts,
                             unfinished.TakeRemoved()};
        }
        return RunStopped{std::move(partial), outcome.Counts, unfinished.TakeRemoved()};
    }
    // The whole new tree, its files and folder entries, reaches the medium before the run
    // says done.
    try {
        sync.Finish(top);
    } catch (const FileError& error) {
        return RunFailed{error, {top}, outcome.Counts, {}};
    }
    return outcome;
}

// Removes the folders of a tree that holds nothing else, the deepest first, and the tree's
// own entry on the medium.
void RemoveEmptyTree(const std::filesystem::path& top) {
    std::vector<std::filesystem::path> folders;
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(top, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        if (it->is_directory(ec) && !it->is_symlink(ec)) folders.push_back(it->path());
    }
    std::sort(folders.begin(), folders.end(),
              [](const auto& a, const auto& b) { return a.native().size() > b.native().size(); });
    for (const std::filesystem::path& folder : folders) RemoveEmptyFolder(folder);
    RemoveEmptyFolder(top);
    const std::filesystem::path holder = TidyFolderPath(top).parent_path();
    SyncFolder(holder);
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
                     Omissions& leftOut, UnfinishedOutputs& unfinished) -> std::optional<FileWork> {
        ++counts.Total;
        // Two sources that differ only in their extension meet under one name: the later is
        // passed over and named.
        return OpenForEncryption(folder, name, outputFolder,
                                 TreeEncryptedName(name, !request.Format || request.Format->load()),
                                 outputs, leftOut, unfinished);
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
                     Omissions& leftOut, UnfinishedOutputs& unfinished) -> std::optional<FileWork> {
        ++counts.Total;
        return OpenForDecryption(folder, name, outputFolder, cipher, outputs, leftOut, unfinished);
    };
    Outcome outcome = RunTree(request.Source, request.Top, true, JobsFor(request.Jobs), key, cipher,
                              poll, progress, files);
    // The key or strength opened no file: the new tree holds only empty folders, which would
    // pass for a result. They go.
    if (const auto* done = outcome.If<RunDone>();
        done && done->Counts.Total > 0 && done->Counts.Processed == 0) {
        try {
            RemoveEmptyTree(request.Top);
        } catch (const FileError& error) {
            return RunFailed{error, {request.Top}, done->Counts};
        }
    }
    return outcome;
}

}  // namespace kelmora
