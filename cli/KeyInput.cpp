#include "KeyInput.h"

#include <cerrno>
#include <string_view>

#include "ErrorText.h"
#include "SecretBytes.h"
#include "StopSignal.h"
#include "TerminalLine.h"
#include "cipher/SecureZero.h"
#include "engine/KeyFileText.h"
#include "files/Console.h"
#include "files/FileIo.h"

namespace kelmora::cli {

namespace {

void ReadKeyFile(const std::filesystem::path& path, SecretBytes& bytes) {
    File file = File::OpenRead(path);
    char chunk[4096];
    for (;;) {
        const std::size_t got = file.ReadSome(chunk, sizeof chunk);
        bytes.Append(chunk, got);
        if (got < sizeof chunk) break;
    }
    SecureZero(chunk, sizeof chunk);
    file.Close();
}

void ReadStandardInput(SecretBytes& bytes) {
    char chunk[4096];
    for (;;) {
        if (!WaitReadableUnlessStopped(kStandardInput)) {
            SecureZero(chunk, sizeof chunk);
            throw KeyInputStopped{};
        }
        const auto got = ReadBytes(kStandardInput, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR) {
            if (StopSignalled()) {
                SecureZero(chunk, sizeof chunk);
                throw KeyInputStopped{};
            }
            continue;
        }
        if (got < 0) throw FileError(FileOp::Read, "/dev/stdin", errno);
        if (got == 0) break;
        bytes.Append(chunk, static_cast<std::size_t>(got));
    }
    SecureZero(chunk, sizeof chunk);
}

// The terminal, also when standard input brings the data: "-" reads it from a pipe.
void ReadFromPrompt(SecretBytes& bytes) {
    const QuestionTerminal terminal;
    if (terminal.Fd() < 0) {
        throw UsageError("стандартный ввод не терминал: укажите --key-file ФАЙЛ или --key-stdin");
    }
    switch (ReadTerminalLine(terminal.Fd(), "Ключ: ", /*echo=*/false, bytes)) {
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

}  // namespace

std::u16string ReadKeyText(const CliOptions& options) {
    SecretBytes bytes;
    switch (options.Key) {
        case KeySource::File:
            ReadKeyFile(options.KeyFile, bytes);
            break;
        case KeySource::Stdin:
            ReadStandardInput(bytes);
            break;
        case KeySource::Prompt:
            ReadFromPrompt(bytes);
            break;
    }
    return DecodeKeyFile(bytes.view());
}

}  // namespace kelmora::cli
