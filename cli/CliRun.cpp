#include "CliRun.h"

#include <atomic>
#include <cerrno>
#include <optional>
#include <string>
#include <system_error>
#include <type_traits>
#include <variant>
#include <vector>

#include "ErrorText.h"
#include "KeyInput.h"
#include "StopSignal.h"
#include "TerminalProgress.h"
#include "WipePrompt.h"
#include "cipher/KeyPreparation.h"
#include "engine/FileCipherRun.h"
#include "engine/OutputNames.h"
#include "engine/SecretText.h"
#include "engine/TreeCipherRun.h"
#include "engine/WipeRun.h"
#include "files/Console.h"
#include "files/FileIo.h"
#include "files/FileNames.h"
#include "texts/CliTexts.h"
#include "texts/FileErrorText.h"
#include "texts/OmissionsText.h"
#include "texts/ProgramFileNames.h"
#include "texts/RefusalText.h"
#include "texts/RunEndText.h"
#include "texts/WipeQuestionText.h"

namespace kelmora::cli {

namespace {

// What the input is, seen as the command will see it. A wipe looks at the entry itself, so
// that a link is never taken for what it points to.
enum class InputKind { File, Folder, Other };

InputKind KindOf(const CliOptions& options) {
    int error = 0;
    const bool wipe = options.Command == CliCommand::Wipe;
    // "link/" names the folder a link leads to; a wipe looks at the link itself.
    std::filesystem::path::string_type looked = options.Input.native();
    while (wipe && looked.size() > 1 && looked.back() == std::filesystem::path::preferred_separator)
        looked.pop_back();
    const PathType type = TypeAt(std::filesystem::path(looked), !wipe, error);
    switch (type) {
        case PathType::Missing:
            throw FileError(FileOp::Open, options.Input, error);
        case PathType::Folder:
            return InputKind::Folder;
        case PathType::RegularFile:
            return InputKind::File;
        case PathType::Other:
            break;
    }
    return InputKind::Other;
}

FileForm FormOf(CliForm form) {
    switch (form) {
        case CliForm::Text:
            return FileForm::Text;
        case CliForm::Digits:
            return FileForm::Digits;
        case CliForm::Binary:
            break;
    }
    return FileForm::Binary;
}

// A run of the command line: its options, the key, the terminal's progress.
class CliRun {
  public:
    CliRun(const CliOptions& options, bool folder)
        : options_(options),
          folder_(folder),
          form_(FormOf(options.Form)),
          progress_(!options.Quiet && IsTerminal(kStandardError)) {}

    int Run() {
        if (options_.Command == CliCommand::Wipe) return folder_ ? WipeTree() : WipeFile();
        if (const int status = PrepareKey(); status != kDone) return status;
        switch (options_.Command) {
            case CliCommand::Encrypt:
                return folder_ ? EncryptTree() : EncryptFile();
            case CliCommand::Decrypt:
                return folder_ ? DecryptTree() : DecryptFile();
            case CliCommand::Wipe:
                break;
        }
        return kRefused;
    }

  private:
    // Reads and prepares the key: kDone when it is ready; "Нет кода" and kRefused when the
    // text holds no usable character, or the key typed twice differs; kStopped when the key
    // prompt was interrupted.
    int PrepareKey() {
        std::optional<SecretText> text;
        try {
            text.emplace(ReadKeyText(options_));
        } catch (const KeyInputStopped&) {
            return kStopped;
        } catch (const KeysDiffer&) {
            PrintError(kKeysDifferText);
            return kRefused;
        }
        std::optional<KeyMaterial> material = PrepareKeyMaterial(text->view(), StopSignalled);
        if (!material && StopSignalled()) return kStopped;
        if (!material) {
            PrintError(options_.Key == KeySource::File ? EmptyKeyFileText(options_.KeyFile)
                                                       : std::u16string(kNoKeyText));
            return kRefused;
        }
        key_ = std::move(*material);
        return kDone;
    }

    RunningKey Key() { return {*key_, keyIndex_}; }

    // -o names the file itself; a folder there is not a file that exists.
    bool OutputIsAFolder() {
        if (!options_.Output || !FolderExists(*options_.Output)) return false;
        PrintError(OutputIsAFolderText(*options_.Output));
        return true;
    }

    int EncryptFile() {
        if (OutputIsAFolder()) return kRefused;
        std::filesystem::path output;
        if (options_.Output) {
            output = *options_.Output;
        } else {
            const std::filesystem::path folder =
                DroppedFileOutputFolder(options_.Input, form_, true);
            EnsureFolder(folder);
            output = EncryptedFileName(folder / BaseNameOf(options_.Input), options_.Input, form_,
                                       !options_.KeepExtension);
        }
        const EncryptFileRequest request{options_.Input, output, form_, options_.Strength};
        return FinishFile(Encrypt(request, Key(), progress_));
    }

    int DecryptFile() {
        if (OutputIsAFolder()) return kRefused;
        const bool named = options_.Output.has_value();
        std::optional<FileForm> unnamedForm;
        const EncryptedFileLook look = Look(!named, unnamedForm);
        if (unnamedForm) {
            progress_.Clear();
            PrintError(FormOptionText(*unnamedForm));
            return kRefused;
        }
        std::filesystem::path output;
        if (named) {
            output = *options_.Output;
        } else if (!look.Refused && !look.Failure) {
            const std::filesystem::path folder =
                DroppedFileOutputFolder(options_.Input, form_, false);
            EnsureFolder(folder);
            output = folder / DecryptedBaseName(options_.Input, form_);
            output += Utf16ToPath(look.RestoredSuffix);
        }
        const DecryptFileRequest request{options_.Input, output, form_, options_.Strength};
        return FinishFile(Decrypt(request, look, Key(), progress_));
    }

    // The file as the form asks: the one --form names, otherwise the one its marker shows.
    // A file of another form than the one named is refused in the command line's words:
    // `unnamedForm` is then the form it is in.
    EncryptedFileLook Look(bool dropped, std::optional<FileForm>& unnamedForm) {
        EncryptedFileLook look =
            LookAtEncrypted(options_.Input, form_, dropped, *key_, options_.Strength);
        if (!look.Refused || look.Refused->Id == RefusalId::EmptyInput) return look;
        for (const FileForm form : {FileForm::Binary, FileForm::Text, FileForm::Digits}) {
            if (form == form_) continue;
            EncryptedFileLook other =
                LookAtEncrypted(options_.Input, form, dropped, *key_, options_.Strength);
            if (other.Refused) continue;
            if (!options_.FormGiven) {
                form_ = form;
                return other;
            }
            unnamedForm = form;
            break;
        }
        return look;
    }

    // The end of a one-file run; the engine has removed what a stop or a failure left
    // unfinished, so that nothing cut short is ever taken for the whole file.
    int FinishFile(const Outcome& outcome) {
        if (const auto* stopped = outcome.If<RunStopped>(); stopped && !stopped->Removed.empty()) {
            progress_.Clear();
            PrintError(StoppedFileText(stopped->Removed, stopped->Partial));
            return kStopped;
        }
        return Finish(outcome, kDoneText, StoppedText(/*tree=*/false));
    }

    // The new tree's top: in the output parent that -o names, or in "Ш Папка" / "Д Папка"
    // beside the tree, as a drop would make it. Nothing when the run ends here.
    std::optional<std::filesystem::path> TreeTop(bool encrypt) {
        const std::filesystem::path source = TidyFolderPath(options_.Input);
        if (options_.Output) return TidyFolderPath(*options_.Output) / source.filename();
        const std::filesystem::path parent = DroppedTreeParent(source, encrypt);
        if (OutputLiesInSource(parent, source)) {
            PrintError(RefusalText({RefusalId::DroppedTreeInItself, {}, {}, encrypt}));
            return std::nullopt;
        }
        EnsureFolder(parent);
        return parent / source.filename();
    }

    int EncryptTree() {
        const auto top = TreeTop(true);
        if (!top) return kRefused;
        const std::atomic<bool> format = !options_.KeepExtension;
        const EncryptTreeRequest request{
            TidyFolderPath(options_.Input), *top,         options_.Strength, &format,
            options_.IncludeHidden,         options_.Jobs};
        const Outcome outcome = Encrypt(request, Key(), progress_);
        if (outcome.Is<RunDone>() || outcome.Is<RunStopped>()) {
            ShowCounters(outcome.Counts(), /*encrypted=*/true);
            if (outcome.Counts().Total == 0) {
                PrintError(kNothingToEncryptText);
                return kRefused;
            }
        }
        return Finish(outcome, kDoneText, StoppedText(/*tree=*/true));
    }

    int DecryptTree() {
        const auto top = TreeTop(false);
        if (!top) return kRefused;
        const DecryptTreeRequest request{TidyFolderPath(options_.Input), *top, options_.Strength,
                                         options_.Jobs};
        const Outcome outcome = Decrypt(request, Key(), progress_);
        if (const auto* done = outcome.If<RunDone>()) {
            if (done->Counts.Total > 0) ShowCounters(done->Counts, /*encrypted=*/false);
            // A run that decrypted nothing is not done: the key or strength opened no file.
            if (done->Counts.Processed == 0) {
                if (done->Counts.Total > 0) PrintError(kNoFileOpensText);
                return kRefused;
            }
        }
        return Finish(outcome, kDoneText, StoppedText(/*tree=*/true));
    }

    int WipeFile() { return Wipe(false); }
    int WipeTree() { return Wipe(true); }

    int Wipe(bool folder) {
        const std::filesystem::path target = folder ? WipeTarget(options_.Input) : options_.Input;
        // The root is refused before the question, by the engine's own refusal.
        if (folder && IsFileSystemRoot(target)) {
            return Finish(kelmora::Wipe(WipeTreeRequest{target}, progress_), u"", u"");
        }
        if (!options_.Yes && !AskWipeQuestion(WipeQuestionText(folder, target), options_.Passes)) {
            return StopSignalled() ? kStopped : kRefused;
        }
        if (folder) {
            return Finish(kelmora::Wipe(WipeTreeRequest{target, options_.Passes}, progress_),
                          kFolderWipedText, StoppedText(/*tree=*/true));
        }
        return Finish(kelmora::Wipe(WipeFileRequest{target, options_.Passes}, progress_),
                      kFileWipedText, StoppedText(/*tree=*/false));
    }

    void ShowCounters(RunCounts counts, bool encrypted) {
        if (options_.Quiet) return;
        progress_.Clear();
        PrintError(TotalCounterText(counts.Total));
        PrintError(ProcessedCounterText(encrypted, counts.Processed));
    }

    // Tells the outcome and gives its exit status. What a stop or a failure leaves
    // unfinished is named, so that the user can find it and delete it.
    int Finish(const Outcome& outcome, std::u16string_view done, std::u16string_view stopped) {
        progress_.Clear();
        return std::visit(
            [&](const auto& end) {
                using End = std::decay_t<decltype(end)>;
                if constexpr (std::is_same_v<End, RunDone>) {
                    // A folder that holds a mount point left out is not removed.
                    const bool keptFolders =
                        options_.Command == CliCommand::Wipe && end.LeftOut.KeepsFolders();
                    if (!options_.Quiet && !keptFolders) PrintError(done);
                    // Every entry left out is named, also when quiet, one line each.
                    for (const LeftOutEntry& entry : end.LeftOut.Entries)
                        PrintError(LeftOutLine(entry));
                    Omissions told = end.LeftOut;
                    if (options_.Quiet) told.Hidden = told.PassedOver = 0;
                    const std::u16string omitted =
                        OmissionsText(told, options_.Command == CliCommand::Wipe && !folder_);
                    if (!omitted.empty()) PrintError(omitted);
                    return end.LeftOut.Any() ? kOmitted : kDone;
                } else if constexpr (std::is_same_v<End, RunRefused>) {
                    PrintError(RefusalText(end.Reason));
                    return kRefused;
                } else if constexpr (std::is_same_v<End, RunStopped>) {
                    PrintError(std::u16string(stopped) + UnfinishedLines(end.Removed, end.Partial));
                    return kStopped;
                } else {
                    PrintError(FileErrorText(end.Error) +
                               UnfinishedLines(end.Removed, end.Partial));
                    return kFailed;
                }
            },
            outcome.Get());
    }

    const CliOptions& options_;
    bool folder_;
    FileForm form_;
    TerminalProgress progress_;
    std::optional<KeyMaterial> key_;
    std::int32_t keyIndex_ = 0;
};

}  // namespace

int RunCommand(const CliOptions& options) {
    InstallStopSignal();
    const InputKind kind = KindOf(options);
    // Neither a file nor a folder (a link to be wiped, a FIFO, a device): refused, whatever
    // the command.
    if (kind == InputKind::Other) {
        PrintError(options.Command == CliCommand::Wipe
                       ? FileErrorText(FileError(FileOp::NotRegular, options.Input, 0))
                       : NeitherFileNorFolderText(options.Input));
        return kRefused;
    }
    const bool folder = kind == InputKind::Folder;
    if (folder && options.FormGiven)
        throw UsageError("--form применяется только к файлам, не к папкам");
    if (!folder && options.Output && !options.Output->has_filename())
        throw UsageError("-o: укажите имя файла, а не папку");
    return CliRun(options, folder).Run();
}

}  // namespace kelmora::cli
