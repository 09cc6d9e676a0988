// kelmora-cli: the commands of the window program on a command line, for scripts and
// servers. Both front ends drive the same commands, so they write and read the same files.

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <new>
#include <string>
#include <vector>

#include "CliFrame.h"
#include "CliOptions.h"
#include "ErrorText.h"
#include "ExactOutput.h"
#include "KeyInput.h"
#include "StopSignal.h"
#include "commands/FileCommands.h"
#include "files/FileIo.h"
#include "files/FileNames.h"
#include "commands/FolderCommands.h"
#include "engine/SecretText.h"
#include "files/TextEncoding.h"
#include "commands/WipeCommands.h"

#ifndef KELMORA_VERSION
#define KELMORA_VERSION "unknown"
#endif

namespace kelmora::cli {

namespace {

// Exit statuses.
constexpr int kDone = 0;
constexpr int kRefused = 1;
constexpr int kUsage = 2;
constexpr int kInputOutput = 3;
constexpr int kStopped = 130;

int UsageFailure(const std::string& reason) {
    PrintError("kelmora-cli: " + reason);
    const std::string usage = UsageText();
    // The synopsis only: the lines up to the first empty one.
    PrintError(usage.substr(0, usage.find("\n\n")));
    PrintError("Подробнее: kelmora-cli --help");
    return kUsage;
}

void PrintOut(const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
}

// What the input is, seen as the command will see it. A wipe looks at the entry itself, so
// that a link is never taken for what it points to.
enum class InputKind { File, Folder, Other };

InputKind KindOf(const CliOptions& options) {
    struct ::stat st {};
    const bool found = options.Command == CliCommand::Wipe
                           ? ::lstat(options.Input.c_str(), &st) == 0
                           : ::stat(options.Input.c_str(), &st) == 0;
    if (!found) throw FileError(FileOp::Open, options.Input, errno);
    if (S_ISDIR(st.st_mode)) return InputKind::Folder;
    if (S_ISREG(st.st_mode)) return InputKind::File;
    return InputKind::Other;
}

// The command's own refusal for an output name that is taken.
std::u16string_view ExistsMessage(const CliOptions& options) {
    if (options.Command == CliCommand::Decrypt) return u"Файл с таким именем уже существует.";
    if (options.Form == CliForm::Text) return u"Файл с таким именем уже существует.";
    return u"Зашифрованный файл с таким именем уже существует.";
}

bool Exists(const std::filesystem::path& path) {
    struct ::stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

int Run(const CliOptions& options) {
    InstallStopSignal();
    const InputKind kind = KindOf(options);
    const bool folder = kind == InputKind::Folder;
    if (kind == InputKind::Other) {
        if (options.Command == CliCommand::Wipe)
            throw FileError(FileOp::NotRegular, options.Input, 0);
        PrintError(u"Это не обычный файл и не папка:\r\n\"" + PathToUtf16(options.Input) + u"\"");
        return kRefused;
    }
    if (folder && options.FormGiven)
        return UsageFailure("--form применяется только к файлам, не к папкам");

    RunState state;
    std::error_code ec;
    state.StartDir = std::filesystem::current_path(ec);
    state.WipePasses = static_cast<std::uint8_t>(options.Passes);

    FrameAnswers answers;
    answers.Options.Folder = folder;
    answers.Options.Text = options.Form == CliForm::Text;
    answers.Options.Digits = options.Form == CliForm::Digits;
    answers.Options.Format = !options.KeepExtension;
    answers.Options.Strength = options.Strength;
    answers.ConfirmWithoutAsking = options.Yes;
    answers.Quiet = options.Quiet;
    answers.Progress = ::isatty(STDERR_FILENO) != 0;

    std::optional<ExactOutput> exact;
    if (options.Output && folder) {
        answers.SourceFolder = options.Input;
        answers.OutputParent = *options.Output;
    } else if (options.Output) {
        if (!options.Output->has_filename())
            return UsageFailure("-o: укажите имя файла, а не папку");
        if (Exists(*options.Output)) {
            PrintError(ExistsMessage(options));
            return kRefused;
        }
        exact.emplace(*options.Output);
        answers.OpenFile = options.Input;
        answers.SaveFile = exact->Hidden();
    } else {
        // Where a drop on the window would write: "Ш Файлы", "Д Папка", ... beside the input.
        state.DroppedPath = options.Input;
        state.FromDrop = true;
        state.DropAction = options.Command == CliCommand::Encrypt   ? DropAction::Encrypt
                           : options.Command == CliCommand::Decrypt ? DropAction::Decrypt
                                                                     : DropAction::Wipe;
    }

    std::u16string keyText;
    if (options.Command != CliCommand::Wipe) {
        try {
            keyText = ReadKeyText(options);
        } catch (const KeyInputStopped&) {
            return kStopped;
        }
    }
    CliFrame frame(state, answers, std::move(keyText));

    std::optional<std::u16string> failure;
    int failureStatus = kRefused;
    try {
        switch (options.Command) {
            case CliCommand::Encrypt:
                folder ? EncryptFolder(state, frame) : EncryptFile(state, frame);
                break;
            case CliCommand::Decrypt:
                folder ? DecryptFolder(state, frame) : DecryptFile(state, frame);
                break;
            case CliCommand::Wipe:
                folder ? WipeFolder(state, frame) : WipeFile(state, frame);
                break;
        }
    } catch (const FileError& error) {
        // The hidden name is ours; the user knows the file by the name given with -o.
        failure = exact && exact->IsHiddenFile(error.Path())
                      ? FileError(error.Op(), exact->Output(), error.Error()).UserText()
                      : error.UserText();
        failureStatus = kInputOutput;
    } catch (const std::filesystem::filesystem_error& error) {
        failure = u"Ошибка: " + Utf8ToUtf16(error.what());
        failureStatus = kInputOutput;
    } catch (const std::bad_alloc&) {
        failure = u"Недостаточно памяти для этой операции";
    } catch (const std::exception& error) {
        failure = u"Ошибка: " + Utf8ToUtf16(error.what());
    }
    frame.EndProgress();
    if (failure) PrintError(*failure);

    int status = failure                ? failureStatus
                 : frame.Succeeded()    ? kDone
                 : frame.ReportedStop() ? kStopped
                 : StopSignalled()      ? kStopped
                                        : kRefused;
    // Whatever was made under the hidden name, done, stopped or failed, gets the exact name.
    if (exact) {
        if (const auto notMoved = exact->MoveIntoPlace()) {
            PrintError(*notMoved);
            if (status == kDone) status = kInputOutput;
        }
    }
    if (status == kDone && !options.Quiet) PrintError(StatusLabelText(*frame.SuccessLabel()));
    return status;
}

}  // namespace

int Main(int argc, char* argv[]) {
    CliOptions options;
    try {
        options = ParseCliOptions(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const UsageError& error) {
        return UsageFailure(error.what());
    }
    if (options.ShowHelp) {
        PrintOut(UsageText());
        return kDone;
    }
    if (options.ShowVersion) {
        PrintOut(std::string("kelmora-cli ") + KELMORA_VERSION + "\n");
        return kDone;
    }
    try {
        return Run(options);
    } catch (const UsageError& error) {
        return UsageFailure(error.what());
    } catch (const FileError& error) {
        PrintError(error.UserText());
        return kInputOutput;
    } catch (const std::exception& error) {
        PrintError(u"Ошибка: " + Utf8ToUtf16(error.what()));
        return kRefused;
    }
}

}  // namespace kelmora::cli

int main(int argc, char* argv[]) {
    return kelmora::cli::Main(argc, argv);
}
