#include "CliRun.h"

#include <cerrno>
#include <optional>
#include <string>
#include <system_error>

#include "ErrorText.h"
#include "KeyInput.h"
#include "StopSignal.h"
#include "TerminalProgress.h"
#include "WipePrompt.h"
#include "cipher/KeyPreparation.h"
#include "engine/FileCipherRun.h"
#include "engine/OmissionsText.h"
#include "engine/OutputNames.h"
#include "engine/SecretText.h"
#include "engine/TreeCipherRun.h"
#include "engine/UnfinishedText.h"
#include "engine/WipeRun.h"
#include "files/Console.h"
#include "files/FileIo.h"
#include "files/FileNames.h"

namespace kelmora::cli {

namespace {

// What the input is, seen as the command will see it. A wipe looks at the entry itself, so
// that a link is never taken for what it points to.
enum class InputKind { File, Folder, Other };

InputKind KindOf(const CliOptions& options) {
    int error = 0;
    const PathType type = TypeAt(options.Input, options.Command != CliCommand::Wipe, error);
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

std::u16string Decimal(std::int32_t n) {
    const std::string digits = std::to_string(n);
    return std::u16string(digits.begin(), digits.end());
}

std::u16string Quoted(const std::filesystem::path& path) {
    return u"\"" + PathToUtf16(path) + u"\"";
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
    // text holds no usable character; kStopped when the key prompt was interrupted.
    int PrepareKey() {
        std::optional<SecretText> text;
        try {
            text.emplace(ReadKeyText(options_));
        } catch (const KeyInputStopped&) {
            return kStopped;
        }
        std::optional<KeyMaterial> material = PrepareKeyMaterial(text->view(), StopSignalled);
        if (!material && StopSignalled()) return kStopped;
        if (!material) {
            PrintError(u"Нет кода");
            return kRefused;
        }
        key_ = std::move(*material);
        return kDone;
    }

    RunningKey Key() { return {*key_, keyIndex_}; }

    // -o names the file itself; a folder there is not a file that exists.
    bool OutputIsAFolder() {
        if (!options_.Output || !FolderExists(*options_.Output)) return false;
        PrintError(u"Это папка, а не файл: " + Quoted(*options_.Output) +
                   u"\r\n-o для файла называет сам файл результата.");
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
        const EncryptedFileLook look = Look(!named);
        std::filesystem::path output;
        if (named) {
            output = *options_.Output;
        } else if (!look.Refused) {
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
    // A file of another form than the one named is refused in the command line's words.
    EncryptedFileLook Look(bool dropped) {
        EncryptedFileLook look =
            LookAtEncrypted(options_.Input, form_, dropped, *key_, options_.Strength);
        if (!look.Refused || look.Refused->Id == RefusalId::EmptyInput) return look;
        for (const auto& [form, name] :
             {std::pair{FileForm::Binary, u"binary"}, std::pair{FileForm::Text, u"text"},
              std::pair{FileForm::Digits, u"digits"}}) {
            if (form == form_) continue;
            EncryptedFileLook other =
                LookAtEncrypted(options_.Input, form, dropped, *key_, options_.Strength);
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

    // The end of a one-file run; the engine has removed what a stop or a failure left
    // unfinished, so that nothing cut short is ever taken for the whole file.
    int FinishFile(const Outcome& outcome) {
        if (outcome.Kind == OutcomeKind::Stopped && !outcome.Removed.empty()) {
            progress_.Clear();
            PrintError(StoppedFileText(outcome));
            return kStopped;
        }
        return Finish(outcome, u"Всё! Готово", u"Процесс прерван. Удалите файл");
    }

    // The new tree's top: in the output parent that -o names, or in "Ш Папка" / "Д Папка"
    // beside the tree, as a drop would make it. Nothing when the run ends here.
    std::optional<std::filesystem::path> TreeTop(bool encrypt) {
        const std::filesystem::path source = TidyFolderPath(options_.Input);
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
        const EncryptTreeRequest request{TidyFolderPath(options_.Input),
                                         *top,
                                         options_.Strength,
                                         [format] { return format; },
                                         options_.IncludeHidden,
                                         options_.Jobs};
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
        const DecryptTreeRequest request{TidyFolderPath(options_.Input), *top, options_.Strength,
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
                          u"Папка удалена", u"Процесс прерван. Удалите папки, файлы");
        }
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
                // Every entry left out is named, also when quiet, one line each.
                for (const LeftOutEntry& entry : outcome.LeftOut.Entries)
                    PrintError(LeftOutLine(entry));
                Omissions told = outcome.LeftOut;
                if (options_.Quiet) told.Hidden = told.PassedOver = 0;
                const std::u16string omitted =
                    OmissionsText(told, options_.Command == CliCommand::Wipe && !folder_);
                if (!omitted.empty()) PrintError(omitted);
                return outcome.LeftOut.Any() ? kOmitted : kDone;
            }
            case OutcomeKind::Refused:
                PrintError(outcome.Refused->Text);
                return kRefused;
            case OutcomeKind::Stopped:
                PrintError(std::u16string(stopped) + UnfinishedLines(outcome));
                return kStopped;
            case OutcomeKind::Failed:
                PrintError(outcome.Failure->UserText() + UnfinishedLines(outcome));
                return kFailed;
        }
        return kFailed;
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
                       ? FileError(FileOp::NotRegular, options.Input, 0).UserText()
                       : u"Это не обычный файл и не папка:\r\n" + Quoted(options.Input));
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
