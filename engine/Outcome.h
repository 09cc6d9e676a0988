#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "cipher/KeyMaterial.h"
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
    EmptyInput,      // the file holds no byte
    OutputExists,    // something of the output's name exists
    NotEncrypted,    // the input is not an encrypted file of the form asked for
    OtherForm,       // the input is encrypted, in another form than the one asked for
    WrongKey,        // the key check does not match: another key or strength
    OutputInSource,  // a new tree would grow inside the tree it is made from
    FolderExists,    // the top folder of a new tree exists
    RootFolder,      // a file system's root is never wiped
    MountPoint,      // a folder something is mounted on is never wiped
};

// A refusal and the message that tells the user, in the program's words.
struct Refusal {
    RefusalId Id;
    std::u16string Text;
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
            reason != LeftOutReason::MountPoint && PassedOver++ == 0) {
            FirstPassedOver = path;
        }
        Entries.push_back({reason, path.native(),
                           error ? std::make_shared<const FileError>(std::move(*error)) : nullptr});
    }

    // Something of the tree was not done: the run is not wholly done.
    bool Any() const {
        return Unreadable > 0 || MountPoints > 0 || SharedKept > 0 || Hidden > 0 || PassedOver > 0;
    }
};

enum class OutcomeKind {
    Done,
    Stopped,  // the stop key or a stop request ended it; Partial names what is left
    Refused,  // nothing was done; Refused says why
    Failed,   // the system refused an operation; Failure says which, on which path
};

// What an operation did.
struct Outcome {
    OutcomeKind Kind = OutcomeKind::Done;
    std::optional<kelmora::Refusal> Refused;
    std::optional<FileError> Failure;
    // Outputs left behind unfinished by a stop or a failure: a file that could not be
    // removed, or a new tree's top, whose finished files stay.
    std::vector<std::filesystem::path> Partial;
    // Unfinished outputs the run removed, so that none is taken for a whole file.
    std::vector<std::filesystem::path> Removed;
    // The counts of a tree run: the files met, and those encrypted, decrypted or wiped.
    std::int32_t Total = 0;
    std::int32_t Processed = 0;
    Omissions LeftOut;

    static Outcome Refuse(RefusalId id, std::u16string text) {
        Outcome outcome;
        outcome.Kind = OutcomeKind::Refused;
        outcome.Refused = kelmora::Refusal{id, std::move(text)};
        return outcome;
    }
    static Outcome Fail(const FileError& error, std::vector<std::filesystem::path> partial = {}) {
        Outcome outcome;
        outcome.Kind = OutcomeKind::Failed;
        outcome.Failure = error;
        outcome.Partial = std::move(partial);
        return outcome;
    }
    static Outcome Stop(std::vector<std::filesystem::path> partial) {
        Outcome outcome;
        outcome.Kind = OutcomeKind::Stopped;
        outcome.Partial = std::move(partial);
        return outcome;
    }
    bool IsDone() const { return Kind == OutcomeKind::Done; }
};

}  // namespace kelmora
