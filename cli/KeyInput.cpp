#include "KeyInput.h"

#include <unistd.h>

#include <cerrno>
#include <string_view>

#include "ErrorText.h"
#include "SecretBytes.h"
#include "StopSignal.h"
#include "TerminalLine.h"
#include "commands/FileIo.h"
#include "commands/KeyFileText.h"

namespace kelmora::cli {

namespace {

void ReadKeyFile(const std::filesystem::path& path, TSecretBytes& bytes) {
    TFile file = TFile::OpenRead(path);
    char chunk[4096];
    for (;;) {
        const std::size_t got = file.ReadSome(chunk, sizeof chunk);
        bytes.Append(chunk, got);
        if (got < sizeof chunk) break;
    }
    volatile char* p = chunk;
    for (std::size_t i = 0; i < sizeof chunk; ++i) p[i] = 0;
    file.Close();
}

void ReadStandardInput(TSecretBytes& bytes) {
    char chunk[4096];
    for (;;) {
        if (!WaitReadableUnlessStopped(STDIN_FILENO)) throw TKeyInputStopped{};
        const auto got = ::read(STDIN_FILENO, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR) {
            if (StopSignalled()) throw TKeyInputStopped{};
            continue;
        }
        if (got < 0) throw TFileError(TFileOp::Read, "/dev/stdin", errno);
        if (got == 0) break;
        bytes.Append(chunk, static_cast<std::size_t>(got));
    }
    volatile char* p = chunk;
    for (std::size_t i = 0; i < sizeof chunk; ++i) p[i] = 0;
}

void ReadFromPrompt(TSecretBytes& bytes) {
    if (!::isatty(STDIN_FILENO)) {
        throw TUsageError("стандартный ввод не терминал: укажите --key-file ФАЙЛ или --key-stdin");
    }
    switch (ReadTerminalLine(STDIN_FILENO, "Ключ: ", /*echo=*/false, bytes)) {
        case TLineResult::Line:
        case TLineResult::EndOfInput:
            return;
        case TLineResult::Interrupted:
            PrintError("");  // the line that Enter would have ended
            throw TKeyInputStopped{};
        case TLineResult::Failed:
            throw TFileError(TFileOp::Read, "/dev/stdin", errno);
    }
}

}  // namespace

std::u16string ReadKeyText(const TCliOptions& options) {
    TSecretBytes bytes;
    switch (options.Key) {
        case TKeySource::File:
            ReadKeyFile(options.KeyFile, bytes);
            break;
        case TKeySource::Stdin:
            ReadStandardInput(bytes);
            break;
        case TKeySource::Prompt:
            ReadFromPrompt(bytes);
            break;
    }
    return DecodeKeyFile(bytes.view());
}

}  // namespace kelmora::cli
