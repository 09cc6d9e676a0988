#pragma once

#include <cstdint>
#include <filesystem>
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

// What a run left out, and the first place of each kind, so that its end can say so.
struct Omissions {
    std::int32_t Unreadable = 0;  // folders that could not be listed, or changed meanwhile
    std::optional<std::filesystem::path> FirstUnreadable;
    std::int32_t MountPoints = 0;  // other file systems below a wiped folder, not entered
    std::optional<std::filesystem::path> FirstMountPoint;
    std::int32_t SharedKept = 0;  // wiped names whose content stays under other names
    std::int32_t Hidden = 0;      // hidden entries an encryption left out by design

    // Something the user asked for was not done (hidden entries are left out by design).
    bool Any() const { return Unreadable > 0 || MountPoints > 0 || SharedKept > 0; }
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
    // Outputs left behind unfinished by a stop or a failure: a file, or a new tree's top.
    std::vector<std::filesystem::path> Partial;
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
