#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "ByteStream.h"
#include "FileCipherRun.h"
#include "Outcome.h"
#include "RunProgress.h"
#include "fileforms/FileForm.h"

namespace kelmora {

// Where a stream run writes: a new file of exactly that name, made only once every check
// has passed (owner-only until complete, then synced as a file run's output), or a stream
// the caller holds open.
struct StreamOutput {
    std::filesystem::path File;  // when Stream is null
    ByteSink* Stream = nullptr;
};

// Bytes read from a stream (a pipe, or a file into a pipe) into an encrypted stream or file:
// the same bytes a file of that content with `Extension` gives.
struct EncryptStreamRequest {
    ByteSource& Source;
    std::optional<std::int64_t> Length;  // a file's, for the progress; a pipe's is not known
    std::u16string Extension;            // the one stored; a pipe has none
    StreamOutput Output;
    FileForm Form = FileForm::Binary;
    int Strength = 5;
};

// Refused when the output's name is taken or the source is empty, before anything is made;
// stopped with the unfinished output file, if any, in Partial.
Outcome EncryptStream(const EncryptStreamRequest& request, RunningKey key, IRunProgress& progress);

// The first bytes of an encrypted stream, read ahead so that its form and its key check are
// known before anything is written.
class EncryptedStreamHead {
  public:
    explicit EncryptedStreamHead(ByteSource& source);
    EncryptedFileLook Look(FileForm form, const KeyMaterial& key, int strength) const;
    const std::uint8_t* Bytes() const { return bytes_.data(); }
    std::size_t Size() const { return size_; }

  private:
    std::array<std::uint8_t, kEncryptedHeadSize> bytes_{};
    std::size_t size_ = 0;
};

// An encrypted stream whose head was read into a plain stream or file.
struct DecryptStreamRequest {
    ByteSource& Source;  // what follows the head
    const EncryptedStreamHead& Head;
    std::optional<std::int64_t> Length;  // a file's, for the progress
    StreamOutput Output;
    FileForm Form = FileForm::Binary;
    int Strength = 5;
};

// Refused as the look refused, when the output's name is taken or when the key does not
// open it, all before anything is written; stopped with Partial.
Outcome DecryptStream(const DecryptStreamRequest& request, const EncryptedFileLook& look,
                      RunningKey key, IRunProgress& progress);

}  // namespace kelmora
