#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

#include "cipher/KeyMaterial.h"
#include "fileforms/FileForm.h"
#include "files/FileIo.h"

namespace kelmora {

// The key of a run: its material, and the running position of the transform in it, which
// goes on from one file and one command to the next.
struct RunningKey {
    const KeyMaterial& Material;
    std::int32_t& Index;
};

// Why an operation would not start. Nothing was written.
enum class RefusalId {
    EmptyInput,           // the file holds no byte
    OutputExists,         // something of the output's name exists
    NotEncrypted,         // the input is not an encrypted file of the form asked for
    OtherForm,            // the input is encrypted, in another form than the one asked for
    WrongKey,             // the key check does not match: another key or strength
    OutputInSource,       // a new tree would grow inside the tree it is made from
    FolderExists,         // the top folder of a new tree exists
    RootFolder,           // a file system's root is never wiped
    MountPoint,           // a folder something is mounted on is never wiped
    MountedFile,          // a file mounted in its place (a bind mount) is never wiped
    DroppedTreeInItself,  // a dropped tree's new tree would lie inside it (its output dropped)
};

// A refusal and what its words need: texts/ turns it into the sentence the user reads.
struct Refusal {
    RefusalId Id;
    FileForm Form = FileForm::Binary;   // the form asked for
    FileForm Found = FileForm::Binary;  // OtherForm: the form the file is in
    bool Encrypting = false;            // OutputExists, DroppedTreeInItself: the output of
                                        // an encryption
    // What is refused, so that the words can name it: the output that exists, the folder
    // that exists, the mount point; empty where the refusal names nothing.
    std::filesystem::path Subject = {};
};

// Why an entry of a tree was left out of a run.
enum class LeftOutReason {
    Hidden,            // a hidden file or folder, left out unless asked for
    Link,              // a link or a special entry: never followed, never opened
    Empty,             // a file without a byte, of which no output is made
    NameTaken,         // an output of this run already has the name its output would get
    Unreadable,        // a file that could not be opened or read: Error says why
    NameNotHeld,       // the system cannot hold its output's name (too long, not allowed)
    FolderUnreadable,  // a folder that could not be listed, or changed meanwhile
    MountPoint,        // another file system, or a bind mount, below a wiped folder
    FolderNotMade,     // a sub-folder whose name the new tree's system cannot hold: neither
                       // made nor entered, and nothing below it done
};

// One entry a run left out, and where it is. The path is kept as text and the error apart:
// a tree of 200,000 empty files leaves each out, and a parsed path holds one element per part.
struct LeftOutEntry {
    LeftOutReason Reason;
    std::filesystem::path::string_type PathText;
    std::shared_ptr<const FileError> Error;  // the system's refusal, where there was one

    std::filesystem::path Path() const { return std::filesystem::path(PathText); }
};

// What a run left out, and the first place of each kind, so that its end can say so.
struct Omissions {
    std::int32_t Unreadable = 0;  // folders that could not be listed, or changed meanwhile
    std::optional<std::filesystem::path> FirstUnreadable;
    std::int32_t MountPoints = 0;  // other file systems below a wiped folder, not entered
    std::optional<std::filesystem::path> FirstMountPoint;
    // Sub-folders whose names the new tree's system cannot hold, left out with all below them.
    std::int32_t FoldersNotMade = 0;
    std::optional<std::filesystem::path> FirstFolderNotMade;
    std::int32_t SharedKept = 0;  // wiped names whose content stays under other names
    std::int32_t Hidden = 0;      // hidden entries an encryption left out
    std::int32_t PassedOver = 0;  // files of which no output was made, and links
    std::optional<std::filesystem::path> FirstPassedOver;
    // Every entry left out, in the order the run met them, so that each can be named.
    std::vector<LeftOutEntry> Entries;

    // Records an entry left out; a file or link passed over also counts in PassedOver.
    void Add(LeftOutReason reason, const std::filesystem::path& path,
             std::optional<FileError> error = std::nullopt) {
        if (reason != LeftOutReason::Hidden && reason != LeftOutReason::FolderUnreadable &&
            reason != LeftOutReason::MountPoint && reason != LeftOutReason::FolderNotMade &&
            PassedOver++ == 0) {
            FirstPassedOver = path;
        }
        Entries.push_back({reason, path.native(),
                           error ? std::make_shared<const FileError>(std::move(*error)) : nullptr});
    }

    // A wipe leaves the folders that hold what it could not enter: the folder is not removed.
    bool KeepsFolders() const { return Unreadable > 0 || MountPoints > 0; }

    // Something of the tree was not done: the run is not wholly done.
    bool Any() const {
        return Unreadable > 0 || MountPoints > 0 || FoldersNotMade > 0 || SharedKept > 0 ||
               Hidden > 0 || PassedOver > 0;
    }
};

// The counts of a tree run: the files met, and those encrypted, decrypted or wiped.
struct RunCounts {
    std::int32_t Total = 0;
    std::int32_t Processed = 0;
};

// The four ends of an operation, each with its own data and nothing else.
struct RunDone {
    RunCounts Counts;
    Omissions LeftOut;
};
// The stop key or a stop request ended it; Partial names what is left unfinished (a file
// that could not be removed, a new tree's top, whose finished files stay), Removed the
// outputs cut short that the run removed, so that none is taken for a whole file.
struct RunStopped {
    std::vector<std::filesystem::path> Partial;
    RunCounts Counts;
    std::vector<std::filesystem::path> Removed = {};
};
// Nothing was done; Reason says why.
struct RunRefused {
    kelmora::Refusal Reason;
};
// The system refused an operation; Error says which, on which path. Partial and Removed as
// for a stop.
struct RunFailed {
    FileError Error;
    std::vector<std::filesystem::path> Partial;
    RunCounts Counts;
    std::vector<std::filesystem::path> Removed = {};
};

// What an operation did: exactly one of its four ends.
class Outcome {
  public:
    using Value = std::variant<RunDone, RunStopped, RunRefused, RunFailed>;

    Outcome(RunDone done) : value_(std::move(done)) {}
    Outcome(RunStopped stopped) : value_(std::move(stopped)) {}
    Outcome(RunRefused refused) : value_(std::move(refused)) {}
    Outcome(RunFailed failed) : value_(std::move(failed)) {}
    Outcome(kelmora::Refusal refusal) : value_(RunRefused{std::move(refusal)}) {}

    template <typename End>
    bool Is() const {
        return std::holds_alternative<End>(value_);
    }
    // The end's data when the outcome is that end, else null.
    template <typename End>
    const End* If() const {
        return std::get_if<End>(&value_);
    }
    const Value& Get() const { return value_; }
    bool IsDone() const { return Is<RunDone>(); }

    // The counts of the ends that have them; zero for a refusal.
    RunCounts Counts() const {
        return std::visit(
            [](const auto& end) -> RunCounts {
                if constexpr (requires { end.Counts; }) {
                    return end.Counts;
                } else {
                    return {};
                }
            },
            value_);
    }
    // The unfinished outputs of a stop or a failure; none for the other ends.
    std::vector<std::filesystem::path> Partial() const {
        if (const auto* stopped = If<RunStopped>()) return stopped->Partial;
        if (const auto* failed = If<RunFailed>()) return failed->Partial;
        return {};
    }
    // The outputs cut short that a stop or a failure removed; none for the other ends.
    std::vector<std::filesystem::path> Removed() const {
        if (const auto* stopped = If<RunStopped>()) return stopped->Removed;
        if (const auto* failed = If<RunFailed>()) return failed->Removed;
        return {};
    }

  private:
    Value value_;
};

}  // namespace kelmora
