// kelmora-cli: the file, folder and wipe operations of the window program on a command
// line, for scripts and servers. Both front ends run the same engine, so they write and
// read the same files.

#include <filesystem>
#include <new>
#include <string>
#include <vector>

#include "CliOptions.h"
#include "CliRun.h"
#include "ErrorText.h"
#include "StopSignal.h"
#include "files/Console.h"
#include "files/FileIo.h"
#include "files/TextEncoding.h"
#include "texts/CliTexts.h"
#include "texts/FileErrorText.h"
#include "texts/RunEndText.h"

#ifndef KELMORA_VERSION
#define KELMORA_VERSION "unknown"
#endif

namespace kelmora::cli {

namespace {

int UsageFailure(const std::string& reason) {
    PrintError(reason);
    const std::string usage = UsageText();
    // The synopsis only: the lines up to the first empty one.
    PrintLine(usage.substr(0, usage.find("\n\n")));
    PrintLine("Подробнее: kelmora-cli --help");
    return kUsage;
}

// Standard output as the console takes it (on Windows as UTF-16, whatever its code page).
// A stream that does not take it all (a full disk, a closed pipe) ends with a failure, so
// that a script that saves the help or the version knows it has not got it.
int PrintOut(const std::string& text) {
    if (WriteAllBytes(kStandardOutput, text)) return kDone;
    PrintError(kStandardOutputFailedText);
    return kFailed;
}

}  // namespace

int Main(const ArgumentsRead& read) {
    if (read.Unreadable != 0)
        return UsageFailure(Utf16ToUtf8(UnreadableArgumentText(read.Unreadable)));
    const std::vector<std::string>& args = read.Values;
    CliOptions options;
    try {
        options = ParseCliOptions(args);
    } catch (const UsageError& error) {
        return UsageFailure(error.what());
    }
    if (options.ShowHelp) return PrintOut(UsageText());
    if (options.ShowVersion) return PrintOut(std::string("kelmora-cli ") + KELMORA_VERSION + "\n");
    try {
        const int status = RunCommand(options);
        // A stop says which signal asked for it: 130 Ctrl-C, 143 SIGTERM, 129 SIGHUP.
        return status == kStopped ? StoppedStatus() : status;
    } catch (const UsageError& error) {
        return UsageFailure(error.what());
    } catch (const FileError& error) {
        PrintError(FileErrorText(error));
        return kFailed;
    } catch (const std::filesystem::filesystem_error& error) {
        PrintError(UnforeseenErrorText(error.what()));
        return kFailed;
    } catch (const std::bad_alloc&) {
        PrintError(kOutOfMemoryText);
        return kRefused;
    } catch (const std::exception& error) {
        PrintError(UnforeseenErrorText(error.what()));
        return kRefused;
    }
}

}  // namespace kelmora::cli

int main(int argc, char* argv[]) {
    kelmora::PrepareConsole();
    return kelmora::cli::Main(kelmora::ProgramArguments(argc, argv));
}
