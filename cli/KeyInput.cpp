#include "KeyInput.h"

#include <cerrno>
#include <optional>
#include <string_view>

#include "ErrorText.h"
#include "StopSignal.h"
#include "TerminalLine.h"
#include "cipher/SecretBytes.h"
#include "engine/KeyFileText.h"
#include "files/Console.h"
#include "files/FileIo.h"
#include "files/TextEncoding.h"
#include "texts/CliTexts.h"

namespace kelmora::cli {

namespace {

void ReadStandardInput(SecretBytes& bytes) {
    // Typed on a terminal, the key is not shown.
    std::optional<EchoOff> quiet;
    if (IsTerminal(kStandardInput)) quiet.emplace(kStandardInput);
    constexpr std::size_t kChunk = 4096;
    for (;;) {
        if (!WaitReadableUnlessStopped(kStandardInput)) throw KeyInputStopped{};
        const auto got = ReadBytes(kStandardInput, bytes.Extend(kChunk), kChunk);
        bytes.Keep(got > 0 ? static_cast<std::size_t>(got) : 0, kChunk);
        if (got < 0 && errno == EINTR) {
            if (StopSignalled()) throw KeyInputStopped{};
            continue;
        }
        if (got < 0) throw FileError(FileOp::Read, "/dev/stdin", errno);
        if (got == 0) break;
    }
}

void ReadLine(int terminal, std::string_view prompt, SecretBytes& bytes) {
    switch (ReadTerminalLine(terminal, prompt, /*echo=*/false, bytes)) {
        case LineResult::Line:
        case LineResult::EndOfInput:
            return;
        case LineResult::Interrupted:
            PrintLine("");  // the line that Enter would have ended
            throw KeyInputStopped{};
        case LineResult::Failed:
            throw FileError(FileOp::Read, "/dev/stdin", errno);
    }
}

// One line typed without echo on the terminal, also when standard input brings the data
// ("-" reads it from a pipe); `twice`: asked again, and two different lines are refused, as a
// typo would make a file that no one can decrypt.
void ReadFromPrompt(SecretBytes& bytes, bool twice) {
    const QuestionTerminal terminal;
    if (terminal.Fd() < 0) {
        throw UsageError("стандартный ввод не терминал: укажите --key-file ФАЙЛ или --key-stdin");
    }
    ReadLine(terminal.Fd(), "Ключ: ", bytes);
    // Nothing typed but blanks (or Ctrl-D at once) holds no key: refused without asking again.
    const std::string_view typed = bytes.view();
    if (!twice || typed.find_first_not_of(" \t") == std::string_view::npos) return;
    SecretBytes again;
    ReadLine(terminal.Fd(), Utf16ToUtf8(kKeyAgainPrompt), again);
    if (again.view() != bytes.view()) throw KeysDiffer{};
}

}  // namespace

SecretText ReadKeyText(const CliOptions& options) {
    SecretBytes bytes;
    switch (options.Key) {
        case KeySource::File:
            return ReadKeyFile(options.KeyFile);
        case KeySource::Stdin:
            ReadStandardInput(bytes);
            break;
        case KeySource::Prompt:
            ReadFromPrompt(bytes, options.Command == CliCommand::Encrypt);
            break;
    }
    return SecretText(DecodeKeyFile(bytes.view()));
}

}  // namespace kelmora::cli
