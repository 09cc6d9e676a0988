#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace kelmora::cli {

// The exact output path of a file command (-o). The commands add their own extension to
// the name the save dialog gives (for decryption the one stored in the file), so the
// dialog is answered with a hidden name of our own in the output's folder, and the file
// made under it is renamed to the exact path afterwards, never replacing anything.
class ExactOutput {
  public:
    // Picks a hidden name that nothing in the output's folder uses yet. Throws FileError
    // when the folder is missing or not a folder.
    explicit ExactOutput(std::filesystem::path output);

    const std::filesystem::path& Output() const { return output_; }
    // What the save dialog answers: the hidden name without extension.
    const std::filesystem::path& Hidden() const { return hidden_; }
    // True for the hidden name with whatever extension the command added.
    bool IsHiddenFile(const std::filesystem::path& path) const;

    // Gives the file the command made under the hidden name the exact output path. Nothing
    // when that worked or nothing was made; otherwise the text that says where the file is.
    std::optional<std::u16string> MoveIntoPlace() const;

  private:
    std::filesystem::path output_;
    std::filesystem::path folder_;
    std::string hiddenName_;
    std::filesystem::path hidden_;
};

// Renames `from` to `to` unless something of that name exists; 0 or the system's error.
int RenameWithoutReplacing(const std::filesystem::path& from, const std::filesystem::path& to);

}  // namespace kelmora::cli
