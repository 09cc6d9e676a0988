#pragma once

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace kelmora::cli {

enum class CliCommand { Encrypt, Decrypt, Wipe };
enum class CliForm { Binary, Text, Digits };

// Where the key comes from. Never from the command line: other users can read it there.
enum class KeySource { Prompt, File, Stdin };

// What the command line asks for, checked for everything that can be told without looking
// at the file system.
struct CliOptions {
    bool ShowHelp = false;
    bool ShowVersion = false;
    CliCommand Command = CliCommand::Encrypt;
    // The files and folders, each done as if it were the only one; "-" is standard input.
    std::vector<std::filesystem::path> Inputs;
    int Strength = 5;
    CliForm Form = CliForm::Binary;
    bool FormGiven = false;  // --form was given: a folder refuses it
    bool KeepExtension = false;
    bool IncludeHidden = false;  // --hidden: a tree's hidden entries are encrypted too
    int Jobs = 0;                // --jobs: files of a tree at work at once; 0: one per core
    std::optional<std::filesystem::path> Output;  // "-" is standard output
    int Passes = 2;
    bool Yes = false;
    bool Verify = false;  // --verify: each wiped file read back from the medium first
    bool Quiet = false;
    KeySource Key = KeySource::Prompt;
    std::filesystem::path KeyFile;
};

// "-", which names standard input as an input and standard output as -o.
bool IsStandardStream(const std::filesystem::path& path);

// A command line that cannot be run; what() says why, in the user's words.
class UsageError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Parses the arguments after the program name. Throws UsageError.
CliOptions ParseCliOptions(const std::vector<std::string>& args);

// The short usage text for --help and after a usage error.
std::string UsageText();

}  // namespace kelmora::cli
