#pragma once

#include <atomic>
#include <filesystem>

#include "Outcome.h"
#include "RunProgress.h"

namespace kelmora {

// A tree into a new parallel tree of binary-form encrypted files. Hidden entries stay out,
// links and special entries are never followed, an empty file makes nothing, and of two
// sources whose output names meet, the later is passed over.
struct EncryptTreeRequest {
    std::filesystem::path Source;
    std::filesystem::path Top;  // the new tree's top folder, which must not exist
    int Strength = 5;
    // The format option, read for every file, as the caller keeps it on its own thread: a change
    // during the run counts from the next file. None: on.
    const std::atomic<bool>* Format = nullptr;
    bool IncludeHidden = false;  // hidden entries are left out unless asked for
    int Jobs = 1;                // workers: 1 walks one file after the other, 0 one per core
};

// A tree into a new parallel tree of the files that the key and strength open, each under
// its restored name; every other file is counted and passed over. Hidden entries are walked.
struct DecryptTreeRequest {
    std::filesystem::path Source;
    std::filesystem::path Top;  // the new tree's top folder, which must not exist
    int Strength = 5;
    int Jobs = 1;  // workers: 1 walks one file after the other, 0 one per core
};

// Refused when the new tree would lie inside the source or its top exists; otherwise the
// counts in Total (files met) and Processed (files encrypted or decrypted), and on a stop
// or failure the new tree's top in Partial. A decryption that opened none of the files it
// met leaves no new tree.
Outcome Encrypt(const EncryptTreeRequest& request, RunningKey key, IRunProgress& progress);
Outcome Decrypt(const DecryptTreeRequest& request, RunningKey key, IRunProgress& progress);

}  // namespace kelmora
