#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "FileIo.h"
#include "StopPoll.h"
#include "cipher/CipherTransform.h"
#include "fileforms/FileForm.h"

namespace kelmora {

// Reads a known number of bytes of a file chunk by chunk while calling the system for many
// chunks at once. A file that ends before that number is an error (it shrank).
class TChunkReader {
public:
    TChunkReader(TFile& file, std::int64_t length, std::size_t chunk);
    // The next n bytes (n at most one chunk and at most what is left).
    const std::uint8_t* Next(std::size_t n);

private:
    TFile& file_;
    std::int64_t unread_;
    std::vector<std::uint8_t> buffer_;
    std::size_t filled_ = 0;
    std::size_t at_ = 0;
};

// Collects output and writes it in large calls. Flush() writes what is held; the
// destructor does so too when an error is on its way, so that what was made stays.
class TChunkWriter {
public:
    // `expected` bytes at most will be written: small outputs get small buffers.
    TChunkWriter(TFile& file, std::size_t chunk, std::int64_t expected);
    ~TChunkWriter();
    std::uint8_t* Reserve(std::size_t n);
    void Flush();

private:
    TFile& file_;
    std::vector<std::uint8_t> buffer_;
    std::size_t filled_ = 0;
};

// Encrypts `length` plain bytes from `in` into the body of `form` on `out`: full blocks of
// 12288 bytes, each preceded by the stop poll and followed by the progress, then the last
// block of 1 to 12288 bytes. False when the stop key ended it before the end.
bool EncryptBody(TFile& in, std::int64_t length, TFile& out, TFileForm form,
                 TBodyTransform& body, TStopPoll& poll, TProgress& progress);

// Decrypts a body of `units` units (bytes, letters or digits) of `form` from `in` into
// plain bytes on `out`, chunk by chunk as the writer cut it. False when stopped.
bool DecryptBody(TFile& in, std::int64_t units, TFileForm form, TFile& out,
                 TBodyTransform& body, TStopPoll& poll, TProgress& progress);

// The pass count of a body shorter than one data block, from its count of units: 61440,
// 122880 or 245760 divided by it. For a well-formed file this is ShortPassCount of its bytes.
std::int32_t ShortBodyPassCount(TFileForm form, std::int64_t units);

}  // namespace kelmora
