#include "KeyInput.h"

#include <cerrno>
#include <string_view>

#include "ErrorText.h"
#include "StopSignal.h"
#include "TerminalLine.h"
#include "cipher/SecretBytes.h"
#include "engine/KeyFileText.h"
#include "files/Console.h"
#include "files/FileIo.h"

namespace kelmora::cli {

namespace {

void ReadStandardInput(SecretBytes& bytes) {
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

void ReadFromPrompt(SecretBytes& bytes) {
    if (!IsTerminal(kStandardInput)) {
        throw UsageError("стандартный ввод не терминал: укажите --key-file ФАЙЛ или --key-stdin");
    }
    switch (ReadTerminalLine(kStandardInput, "Ключ: ", /*echo=*/false, bytes)) {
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
            ReadFromPrompt(bytes);
            break;
    }
    return SecretText(DecodeKeyFile(bytes.view()));
}

}  // namespace kelmora::cli
