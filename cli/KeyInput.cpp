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

void ReadLine(std::string_view prompt, SecretBytes& bytes) {
    switch (ReadTerminalLine(kStandardInput, prompt, /*echo=*/false, bytes)) {
        case LineResult::Line:
        case LineResult::EndOfInput:
            return;
        case LineResult::Interrupted:
            PrintError("");  // the line that Enter would have ended
            throw KeyInputStopped{};
        case LineResult::Failed:
            throw FileError(FileOp::Read, "/dev/stdin", errno);
    }
}

// One line typed without echo; `twice`: asked again, and two different lines are refused, as
// a typo would make a file that no one can decrypt.
void ReadFromPrompt(SecretBytes& bytes, bool twice) {
    if (!IsTerminal(kStandardInput)) {
        throw UsageError("стандартный ввод не терминал: укажите --key-file ФАЙЛ или --key-stdin");
    }
    ReadLine("Ключ: ", bytes);
    if (!twice) return;
    SecretBytes again;
    ReadLine(Utf16ToUtf8(kKeyAgainPrompt), again);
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
