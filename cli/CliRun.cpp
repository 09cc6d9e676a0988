#include "CliRun.h"

#include <atomic>
#include <cerrno>
#include <functional>
#include <optional>
#include <string>
#include <system_error>
#include <type_traits>
#include <variant>
#include <vector>

#include "ErrorText.h"
#include "KeyInput.h"
#include "StandardStreams.h"
#include "StopSignal.h"
#include "TerminalProgress.h"
#include "WipePrompt.h"
#include "cipher/KeyPreparation.h"
#include "engine/FileCipherRun.h"
#include "engine/OutputNames.h"
#include "engine/SecretText.h"
#include "engine/StreamCipherRun.h"
#include "engine/TreeCipherRun.h"
#include "engine/WipeRun.h"
#include "files/Console.h"
#include "files/FileIo.h"
#include "files/FileNames.h"
#include "files/FileSystem.h"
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

InputKind KindOf(const std::filesystem::path& input, CliCommand command) {
    int error = 0;
    const bool wipe = command == CliCommand::Wipe;
    // "link/" names the folder a link leads to; a wipe looks at the link itself.
    std::filesystem::path::string_type looked = input.native();
    while (wipe && looked.size() > 1 && looked.back() == std::filesystem::path::preferred_separator)
        looked.pop_back();
    const PathType type = TypeAt(std::filesystem::path(looked), !wipe, error);
    switch (type) {
        case PathType::Missing:
            throw FileError(FileOp::Open, input, error);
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

// The rank of an exit status among those of several inputs: the run ends with the worst.
int Severity(int status) {
    switch (status) {
        case kDone:
            return 0;
        case kOmitted:
            return 1;
        case kRefused:
            return 2;
        case kUsage:
            return 3;
        case kFailed:
            return 4;
        default:
            return 5;  // stopped
    }
}

// A run of the command line: its options, the key (prepared once for all its inputs), the
// terminal's progress, and the input at work.
class CliRun {
  public:
    explicit CliRun(const CliOptions& options)
        : options_(options), progress_(!options.Quiet && IsTerminal(kStandardError)) {}

    // False once the key text held no usable character: no input can be done.
    bool KeyUsable() const { return !keyFailed_; }

    // Does one input as if it were the only one; its exit status.
    int Run(const std::filesystem::path& input) {
        input_ = input;
        form_ = FormOf(options_.Form);
        if (IsStandardStream(input)) {
            if (const int status = PrepareKey(); status != kDone) return status;
            return options_.Command == CliCommand::Encrypt ? EncryptStream() : DecryptStream();
        }
        const InputKind kind = KindOf(input, options_.Command);
        // Neither a file nor a folder (a link to be wiped, a FIFO, a device): refused,
        // whatever the command.
        if (kind == InputKind::Other) {
            PrintError(options_.Command == CliCommand::Wipe
                           ? FileErrorText(FileError(FileOp::NotRegular, input, 0))
                           : NeitherFileNorFolderText(input));
            return kRefused;
        }
        folder_ = kind == InputKind::Folder;
        if (folder_ && options_.FormGiven)
            throw UsageError("--form применяется только к файлам, не к папкам");
        if (folder_ && ToStandardOutput())
            throw UsageError("-o -: папка в стандартный вывод не выводится");
        if (!folder_ && ExactOutput() && !options_.Output->has_filename())
            throw UsageError("-o: укажите имя файла, а не папку");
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
    // Reads and prepares the key: kDone when it is ready; "Нет ключа" and kRefused when the
    // text holds no usable character, or the key typed twice differs; kStopped when the key
    // prompt was interrupted.
    int PrepareKey() {
        if (key_) return kDone;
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
            keyFailed_ = true;
            PrintError(options_.Key == KeySource::File ? EmptyKeyFileText(options_.KeyFile)
                                                       : std::u16string(kCliNoKeyText));
            return kRefused;
        }
        key_ = std::move(*material);
        return kDone;
    }

    RunningKey Key() { return {*key_, keyIndex_}; }

    bool ToStandardOutput() const { return options_.Output && IsStandardStream(*options_.Output); }
    // With several inputs -o names the folder that takes each output, under the name it
    // would get beside its input.
    bool IntoFolder() const { return options_.Output && options_.Inputs.size() > 1; }
    // -o names the output file itself.
    bool ExactOutput() const { return options_.Output && !IntoFolder() && !ToStandardOutput(); }

    // -o names the file itself; a folder there is not a file that exists.
    bool OutputIsAFolder() {
        if (!ExactOutput() || !FolderExists(*options_.Output)) return false;
        PrintError(OutputIsAFolderText(*options_.Output));
        return true;
    }

    // The folder that takes a file's output when -o does not name the output itself.
    std::filesystem::path FileOutputFolder(bool encrypt) {
        if (IntoFolder()) return *options_.Output;
        std::filesystem::path folder = DroppedFileOutputFolder(input_, form_, encrypt);
        EnsureFolder(folder);
        return folder;
    }

    // A stream run's output: standard output, unless -o names a file.
    StreamOutput StreamOutputFor(ByteSink& standardOutput) const {
        if (ExactOutput()) return {*options_.Output, nullptr};
        return {{}, &standardOutput};
    }

    // The plain bytes a file's run works through, for the time left: its size, or an
    // encrypted file's body in plain bytes.
    void ExpectFileRun(std::int64_t size, FileForm form, bool encrypted) {
        if (encrypted) size = (size - HeaderLength(form)) / UnitsPerByte(form);
        progress_.SetRunSize(size);
    }

    static std::int64_t SizeOf(const std::filesystem::path& path) {
        std::error_code error;
        const std::uintmax_t size = std::filesystem::file_size(path, error);
        return error ? 0 : static_cast<std::int64_t>(size);
    }

    int EncryptFile() {
        if (OutputIsAFolder()) return kRefused;
        if (ToStandardOutput()) {
            File in = File::OpenRead(input_);
            ExpectFileRun(in.Size(), form_, false);
            FileSource source(in);
            StandardOutputSink out;
            const EncryptStreamRequest request{
                source, in.Size(),        ExtensionOf(input_), StreamOutputFor(out),
                form_,  options_.Strength};
            return FinishFile(kelmora::EncryptStream(request, Key(), progress_));
        }
        std::filesystem::path output;
        if (ExactOutput()) {
            output = *options_.Output;
        } else {
            output = EncryptedFileName(FileOutputFolder(true) / BaseNameOf(input_), input_, form_,
                                       !options_.KeepExtension);
        }
        ExpectFileRun(SizeOf(input_), form_, false);
        const EncryptFileRequest request{input_, output, form_, options_.Strength};
        return FinishFile(Encrypt(request, Key(), progress_));
    }

    int DecryptFile() {
        if (OutputIsAFolder()) return kRefused;
        if (ToStandardOutput()) {
            File in = File::OpenRead(input_);
            FileSource source(in);
            return DecryptFromStream(source, in.Size());
        }
        const bool exact = ExactOutput();
        std::optional<FileForm> unnamedForm;
        const EncryptedFileLook look = Look(
            [&](FileForm form) {
                return LookAtEncrypted(input_, form, !exact, *key_, options_.Strength);
            },
            unnamedForm);
        if (unnamedForm) return RefuseUnnamedForm(*unnamedForm);
        std::filesystem::path output;
        if (exact) {
            output = *options_.Output;
        } else if (!look.Refused && !look.Failure) {
            output = FileOutputFolder(false) / DecryptedBaseName(input_, form_);
            output += Utf16ToPath(look.RestoredSuffix);
        }
        ExpectFileRun(look.Length, form_, true);
        const DecryptFileRequest request{input_, output, form_, options_.Strength};
        return FinishFile(Decrypt(request, look, Key(), progress_));
    }

    // "-": standard input into standard output, or into the file that -o names.
    int EncryptStream() {
        if (OutputIsAFolder()) return kRefused;
        StandardInputSource source;
        StandardOutputSink out;
        const EncryptStreamRequest request{source, std::nullopt,     u"", StreamOutputFor(out),
                                           form_,  options_.Strength};
        return FinishFile(kelmora::EncryptStream(request, Key(), progress_));
    }

    int DecryptStream() {
        if (OutputIsAFolder()) return kRefused;
        StandardInputSource source;
        return DecryptFromStream(source, std::nullopt);
    }

    // The head is read and checked, key included, before a byte is written.
    int DecryptFromStream(ByteSource& source, std::optional<std::int64_t> length) {
        const EncryptedStreamHead head(source);
        if (StopSignalled()) return FinishFile(RunStopped{});
        std::optional<FileForm> unnamedForm;
        const EncryptedFileLook look = Look(
            [&](FileForm form) { return head.Look(form, *key_, options_.Strength); }, unnamedForm);
        if (unnamedForm) return RefuseUnnamedForm(*unnamedForm);
        if (length) ExpectFileRun(*length, form_, true);
        StandardOutputSink out;
        const DecryptStreamRequest request{
            source, head, length, StreamOutputFor(out), form_, options_.Strength};
        return FinishFile(kelmora::DecryptStream(request, look, Key(), progress_));
    }

    int RefuseUnnamedForm(FileForm found) {
        progress_.Clear();
        PrintError(FormOptionText(found));
        return kRefused;
    }

    // The input as the form asks: the one --form names, otherwise the one its marker shows.
    // An input of another form than the one named is refused in the command line's words:
    // `unnamedForm` is then the form it is in.
    EncryptedFileLook Look(const std::function<EncryptedFileLook(FileForm)>& lookAt,
                           std::optional<FileForm>& unnamedForm) {
        EncryptedFileLook look = lookAt(form_);
        if (!look.Refused || look.Refused->Id == RefusalId::EmptyInput) return look;
        for (const FileForm form : {FileForm::Binary, FileForm::Text, FileForm::Digits}) {
            if (form == form_) continue;
            EncryptedFileLook other = lookAt(form);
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
        // A stream's output that a stop cut short went down the pipe: no file to delete.
        const bool leftAFile = !outcome.Partial().empty();
        return Finish(outcome, kDoneText,
                      leftAFile ? StoppedText(/*tree=*/false) : StreamStoppedText(ExactOutput()));
    }

    // The new tree's top: in the output parent that -o names, or in "Ш Папка" / "Д Папка"
    // beside the tree, as a drop would make it. Nothing when the run ends here.
    std::optional<std::filesystem::path> TreeTop(bool encrypt) {
        const std::filesystem::path source = TidyFolderPath(input_);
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
        const EncryptTreeRequest request{TidyFolderPath(input_), *top,
                                         options_.Strength,      &format,
                                         options_.IncludeHidden, options_.Jobs};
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
        const DecryptTreeRequest request{TidyFolderPath(input_), *top, options_.Strength,
                                         options_.Jobs};
        const Outcome outcome = Decrypt(request, Key(), progress_);
        if (const auto* done = outcome.If<RunDone>()) {
            if (done->Counts.Total > 0) ShowCounters(done->Counts, /*encrypted=*/false);
            // A run that decrypted nothing is not done: the key or strength opened no file.
            if (done->Counts.Processed == 0) {
                if (done->Counts.Total > 0) PrintError(kCliNothingOpenedText);
                return kRefused;
            }
        }
        return Finish(outcome, kDoneText, StoppedText(/*tree=*/true));
    }

    int WipeFile() { return Wipe(false); }
    int WipeTree() { return Wipe(true); }

    int Wipe(bool folder) {
        const std::filesystem::path target = folder ? WipeTarget(input_) : input_;
        // The root is refused before the question, by the engine's own refusal.
        if (folder && IsFileSystemRoot(target)) {
            return Finish(kelmora::Wipe(WipeTreeRequest{target}, progress_), u"", u"");
        }
        // Said with the question, before anything is touched: on this medium the old bytes
        // may outlive the wipe. --yes asks nothing, and says nothing of it either.
        std::u16string question = WipeQuestionText(folder, target);
        if (!options_.Yes && OverwriteMayMiss(target))
            question += u"\r\n" + std::u16string(kOldBytesMayRemainText);
        if (!options_.Yes && !AskWipeQuestion(question, options_.Passes)) {
            return StopSignalled() ? kStopped : kRefused;
        }
        if (folder) {
            return Finish(
                kelmora::Wipe(WipeTreeRequest{target, options_.Passes, options_.Verify}, progress_),
                kFolderWipedText, StoppedText(/*tree=*/true));
        }
        progress_.SetRunSize(SizeOf(target) * options_.Passes);
        return Finish(
            kelmora::Wipe(WipeFileRequest{target, options_.Passes, options_.Verify}, progress_),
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
                    PrintError(CliRefusalText(end.Reason));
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
    std::filesystem::path input_;
    bool folder_ = false;
    FileForm form_ = FileForm::Binary;
    TerminalProgress progress_;
    std::optional<KeyMaterial> key_;
    bool keyFailed_ = false;
    std::int32_t keyIndex_ = 0;
};

}  // namespace

int RunCommand(const CliOptions& options) {
    InstallStopSignal();
    const bool toStandardOutput =
        (options.Output && IsStandardStream(*options.Output)) ||
        (!options.Output && options.Inputs.size() == 1 && IsStandardStream(options.Inputs[0]));
    if (toStandardOutput && options.Command != CliCommand::Wipe && IsTerminal(kStandardOutput))
        throw UsageError(
            "стандартный вывод - терминал: направьте его в файл или программу (> ФАЙЛ, | ...)");
    if (options.Output && options.Inputs.size() > 1 && !FolderExists(*options.Output))
        throw UsageError("-o: с несколькими входами укажите существующую папку");
    CliRun run(options);
    int worst = kDone;
    for (const std::filesystem::path& input : options.Inputs) {
        int status = kDone;
        try {
            status = run.Run(input);
        } catch (const FileError& error) {
            PrintError(FileErrorText(error));
            status = kFailed;
        } catch (const UsageError& error) {
            // One input the options do not fit (--form with a folder): the others go on.
            if (options.Inputs.size() == 1) throw;
            PrintError(error.what());
            status = kUsage;
        }
        if (Severity(status) > Severity(worst)) worst = status;
        // A stop ends the whole run; without a usable key no input can be done.
        if (status == kStopped || StopSignalled() || !run.KeyUsable()) break;
    }
    return worst;
}

}  // namespace kelmora::cli
