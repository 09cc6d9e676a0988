#include "CliRun.h"

#include <cerrno>
#include <functional>
#include <optional>
#include <string>
#include <system_error>

#include "ErrorText.h"
#include "KeyInput.h"
#include "StandardStreams.h"
#include "StopSignal.h"
#include "TerminalProgress.h"
#include "WipePrompt.h"
#include "cipher/KeyPreparation.h"
#include "engine/FileCipherRun.h"
#include "engine/OmissionsText.h"
#include "engine/OutputNames.h"
#include "engine/SecretText.h"
#include "engine/StreamCipherRun.h"
#include "engine/TreeCipherRun.h"
#include "engine/WipeRun.h"
#include "files/Console.h"
#include "files/FileIo.h"
#include "files/FileNames.h"

namespace kelmora::cli {

namespace {

// What the input is, seen as the command will see it. A wipe looks at the entry itself, so
// that a link is never taken for what it points to.
enum class InputKind { File, Folder, Other };

InputKind KindOf(const std::filesystem::path& input, CliCommand command) {
    int error = 0;
    const PathType type = TypeAt(input, command != CliCommand::Wipe, error);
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

std::u16string Decimal(std::int32_t n) {
    const std::string digits = std::to_string(n);
    return std::u16string(digits.begin(), digits.end());
}

std::u16string Quoted(const std::filesystem::path& path) {
    return u"\"" + PathToUtf16(path) + u"\"";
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
                           ? FileError(FileOp::NotRegular, input, 0).UserText()
                           : u"Это не обычный файл и не папка:\r\n" + Quoted(input));
            return kRefused;
        }
        folder_ = kind == InputKind::Folder;
        if (folder_ && options_.FormGiven)
            throw UsageError("--form применяется только к файлам, не к папкам");
        if (folder_ && ToStandardOutput())
            throw UsageError("-o -: папка в стандартный вывод не выводится");
        if (!folder_ && options_.Output && !ToStandardOutput() && !IntoFolder() &&
            !options_.Output->has_filename())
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
    // Reads and prepares the key: kDone when it is ready; "Нет кода" and kRefused when the
    // text holds no usable character; kStopped when the key prompt was interrupted.
    int PrepareKey() {
        if (key_) return kDone;
        std::optional<SecretText> text;
        try {
            text.emplace(ReadKeyText(options_));
        } catch (const KeyInputStopped&) {
            return kStopped;
        }
        std::optional<KeyMaterial> material = PrepareKeyMaterial(text->view(), StopSignalled);
        if (!material && StopSignalled()) return kStopped;
        if (!material) {
            keyFailed_ = true;
            PrintError(u"Нет кода");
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
        PrintError(u"Это папка, а не файл: " + Quoted(*options_.Output) +
                   u"\r\n-o для файла называет сам файл результата.");
        return true;
    }

    // The folder that takes a file's output when -o does not name the output itself.
    std::filesystem::path FileOutputFolder(bool encrypt) {
        if (IntoFolder()) return *options_.Output;
        const std::filesystem::path folder = DroppedFileOutputFolder(input_, form_, encrypt);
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
    void ExpectFileRun(std::int64_t size, FileForm encryptedForm, bool encrypted) {
        if (encrypted) size = (size - HeaderLength(encryptedForm)) / UnitsPerByte(encryptedForm);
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
        const EncryptedFileLook look = Look([&](FileForm form) {
            return LookAtEncrypted(input_, form, !exact, *key_, options_.Strength);
        });
        std::filesystem::path output;
        if (exact) {
            output = *options_.Output;
        } else if (!look.Refused) {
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
        if (StopSignalled()) return FinishFile(Outcome::Stop({}));
        const EncryptedFileLook look =
            Look([&](FileForm form) { return head.Look(form, *key_, options_.Strength); });
        if (length) ExpectFileRun(*length, form_, true);
        StandardOutputSink out;
        const DecryptStreamRequest request{
            source, head, length, StreamOutputFor(out), form_, options_.Strength};
        return FinishFile(kelmora::DecryptStream(request, look, Key(), progress_));
    }

    // The input as the form asks: the one --form names, otherwise the one its marker shows.
    // An input of another form than the one named is refused in the command line's words.
    EncryptedFileLook Look(const std::function<EncryptedFileLook(FileForm)>& lookAt) {
        EncryptedFileLook look = lookAt(form_);
        if (!look.Refused || look.Refused->Id == RefusalId::EmptyInput) return look;
        for (const auto& [form, name] :
             {std::pair{FileForm::Binary, u"binary"}, std::pair{FileForm::Text, u"text"},
              std::pair{FileForm::Digits, u"digits"}}) {
            if (form == form_) continue;
            EncryptedFileLook other = lookAt(form);
            if (other.Refused) continue;
            if (!options_.FormGiven) {
                form_ = form;
                return other;
            }
            look.Refused = Refusal{RefusalId::OtherForm,
                                   u"Этот файл зашифрован в другом виде: укажите --form " +
                                       std::u16string(name) + u"."};
            break;
        }
        return look;
    }

    // The end of a one-file run; a failure's unfinished output goes, so that nothing cut
    // short is ever taken for the whole file.
    int FinishFile(const Outcome& outcome) {
        if (outcome.Kind != OutcomeKind::Failed || outcome.Partial.empty()) {
            // A stream's output that a stop cut short is gone down the pipe, not a file.
            const std::u16string_view stopped =
                !outcome.Partial.empty() ? u"Процесс прерван. Удалите файл"
                : ExactOutput()          ? u"Процесс прерван"
                                : u"Процесс прерван. Вывод не завершён";
            return Finish(outcome, u"Всё! Готово", stopped);
        }
        progress_.Clear();
        std::u16string text = outcome.Failure->UserText();
        for (const std::filesystem::path& path : outcome.Partial) {
            try {
                RemoveFile(path);
                text += u"\r\nНезавершённый файл удалён: " + Quoted(path);
            } catch (const FileError&) {
                text += u"\r\nНе завершено, удалите файл: " + Quoted(path);
            }
        }
        PrintError(text);
        return kFailed;
    }

    // The new tree's top: in the output parent that -o names, or in "Ш Папка" / "Д Папка"
    // beside the tree, as a drop would make it. Nothing when the run ends here.
    std::optional<std::filesystem::path> TreeTop(bool encrypt) {
        const std::filesystem::path source = TidyFolderPath(input_);
        if (options_.Output) return TidyFolderPath(*options_.Output) / source.filename();
        const std::filesystem::path parent = DroppedTreeParent(source, encrypt);
        if (OutputLiesInSource(parent, source)) {
            PrintError(DroppedTreeInsideItselfText(encrypt));
            return std::nullopt;
        }
        EnsureFolder(parent);
        return parent / source.filename();
    }

    int EncryptTree() {
        const auto top = TreeTop(true);
        if (!top) return kRefused;
        const bool format = !options_.KeepExtension;
        const EncryptTreeRequest request{TidyFolderPath(input_), *top,
                                         options_.Strength,      [format] { return format; },
                                         options_.IncludeHidden, options_.Jobs};
        const Outcome outcome = Encrypt(request, Key(), progress_);
        if (outcome.IsDone() || outcome.Kind == OutcomeKind::Stopped) {
            ShowCounters(outcome, u"Зашифровано файлов  ");
            if (outcome.Total == 0) {
                PrintError(u"Шифровать нечего, нет файлов");
                return kRefused;
            }
        }
        return Finish(outcome, u"Всё! Готово", u"Процесс прерван. Удалите папки, файлы");
    }

    int DecryptTree() {
        const auto top = TreeTop(false);
        if (!top) return kRefused;
        const DecryptTreeRequest request{TidyFolderPath(input_), *top, options_.Strength,
                                         options_.Jobs};
        const Outcome outcome = Decrypt(request, Key(), progress_);
        if (outcome.IsDone() && outcome.Total > 0) ShowCounters(outcome, u"Дешифровано файлов  ");
        // A run that decrypted nothing is not done: the key or strength opened no file.
        if (outcome.IsDone() && outcome.Processed == 0) return kRefused;
        return Finish(outcome, u"Всё! Готово", u"Процесс прерван. Удалите папки, файлы");
    }

    int WipeFile() { return Wipe(false); }
    int WipeTree() { return Wipe(true); }

    int Wipe(bool folder) {
        const std::filesystem::path target = folder ? WipeTarget(input_) : input_;
        // The root is refused before the question, by the engine's own refusal.
        if (folder && IsFileSystemRoot(target)) {
            return Finish(kelmora::Wipe(WipeTreeRequest{target}, progress_), u"", u"");
        }
        if (!options_.Yes && !AskWipeQuestion(WipeQuestionText(folder, target), options_.Passes)) {
            return StopSignalled() ? kStopped : kRefused;
        }
        if (folder) {
            return Finish(kelmora::Wipe(WipeTreeRequest{target, options_.Passes}, progress_),
                          u"Папка удалена", u"Процесс прерван. Удалите папки, файлы");
        }
        progress_.SetRunSize(SizeOf(target) * options_.Passes);
        return Finish(kelmora::Wipe(WipeFileRequest{target, options_.Passes}, progress_),
                      u"Файл удалён", u"Процесс прерван. Удалите файл");
    }

    void ShowCounters(const Outcome& outcome, std::u16string_view processed) {
        if (options_.Quiet) return;
        progress_.Clear();
        PrintError(u"Всего файлов  " + Decimal(outcome.Total));
        PrintError(std::u16string(processed) + Decimal(outcome.Processed));
    }

    // Tells the outcome and gives its exit status. What a stop or a failure leaves
    // unfinished is named, so that the user can find it and delete it.
    int Finish(const Outcome& outcome, std::u16string_view done, std::u16string_view stopped) {
        progress_.Clear();
        switch (outcome.Kind) {
            case OutcomeKind::Done: {
                // A folder that holds a mount point left out is not removed.
                if (!options_.Quiet && outcome.LeftOut.MountPoints == 0) PrintError(done);
                Omissions told = outcome.LeftOut;
                if (options_.Quiet) told.Hidden = 0;
                const std::u16string omitted =
                    OmissionsText(told, options_.Command == CliCommand::Wipe && !folder_);
                if (!omitted.empty()) PrintError(omitted);
                return outcome.LeftOut.Any() ? kOmitted : kDone;
            }
            case OutcomeKind::Refused:
                PrintError(outcome.Refused->Text);
                return kRefused;
            case OutcomeKind::Stopped:
                PrintError(std::u16string(stopped) + PartialText(outcome));
                return kStopped;
            case OutcomeKind::Failed:
                PrintError(outcome.Failure->UserText() + PartialText(outcome));
                return kFailed;
        }
        return kFailed;
    }

    static std::u16string PartialText(const Outcome& outcome) {
        std::u16string text;
        for (const std::filesystem::path& path : outcome.Partial)
            text += u"\r\nНе завершено: " + Quoted(path);
        return text;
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
            PrintError(error.UserText());
            status = kFailed;
        }
        if (Severity(status) > Severity(worst)) worst = status;
        // A stop ends the whole run; without a usable key no input can be done.
        if (status == kStopped || StopSignalled() || !run.KeyUsable()) break;
    }
    return worst;
}

}  // namespace kelmora::cli
