#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "Outcome.h"
#include "RunProgress.h"
#include "fileforms/FileForm.h"

namespace kelmora {

// One file into a new encrypted file.
struct EncryptFileRequest {
    std::filesystem::path Source;  // only read
    std::filesystem::path Output;  // the exact name; created new, never replacing anything
    FileForm Form = FileForm::Binary;
    int Strength = 5;
};

// Refused when the output's name is taken (before anything is opened) or the source is
// empty; stopped with the unfinished output in Partial.
Outcome Encrypt(const EncryptFileRequest& request, RunningKey key, IRunProgress& progress);

// What decryption learns from a file's first bytes, before the output is named.
struct EncryptedFileLook {
    // The file is not one of the form asked for; the refusal says what it is.
    std::optional<Refusal> Refused;
    // The file could not be read; nothing else is known of it.
    std::optional<FileError> Failure;
    // "." and the stored extension, or nothing: what the output's name gets.
    std::u16string RestoredSuffix;
    bool KeyOpens = false;  // the key check matches the key and strength
    std::int64_t Length = 0;
};

// Looks at `input` as an encrypted file of `form`. A dropped file is also recognised in the
// other forms, so that the refusal can name the option that opens it.
EncryptedFileLook LookAtEncrypted(const std::filesystem::path& input, FileForm form, bool dropped,
                                  const KeyMaterial& key, int strength);

// The same for the first `size` bytes of a stream (all of it when it is shorter than
// kEncryptedHeadSize): a stream has no name and is not dropped.
inline constexpr std::size_t kEncryptedHeadSize = 106;
EncryptedFileLook LookAtEncryptedHead(const std::uint8_t* head, std::size_t size, FileForm form,
                                      const KeyMaterial& key, int strength);

// One encrypted file into a new plain file.
struct DecryptFileRequest {
    std::filesystem::path Input;
    std::filesystem::path Output;  // the exact name, the restored suffix included
    FileForm Form = FileForm::Binary;
    int Strength = 5;
};

// Decrypts `request.Input` as `look` found it: failed when the look could not read it,
// refused when the look refused it, when the
// output's name is taken or when the key does not open it, all before anything is written;
// failed when the input is no longer as long as it was; stopped with Partial.
Outcome Decrypt(const DecryptFileRequest& request, const EncryptedFileLook& look, RunningKey key,
                IRunProgress& progress);

}  // namespace kelmora
