#pragma once

#include <cstddef>
#include <cstdint>

#include "StopPoll.h"
#include "cipher/CipherTransform.h"
#include "fileforms/FileForm.h"
#include "files/FileIo.h"

namespace kelmora {

// Encrypts `length` plain bytes from `in` into the body of `form` on `out`: full blocks of
// 12288 bytes, each preceded by the stop poll and followed by the progress, then the last
// block of 1 to 12288 bytes. False when the stop key ended it before the end. `in` is at its
// start and `out` just past the form's header (the buffers are laid out for those offsets).
bool EncryptBody(File& in, std::int64_t length, File& out, FileForm form, BodyTransform& body,
                 StopPoll& poll, FileProgress& progress);

// Decrypts a body of `units` units (bytes, letters or digits) of `form` from `in` into
// plain bytes on `out`, chunk by chunk as the writer cut it. False when stopped. `in` is just
// past the form's header and `out` at its start.
bool DecryptBody(File& in, std::int64_t units, FileForm form, File& out, BodyTransform& body,
                 StopPoll& poll, FileProgress& progress);

// The pass count of a body shorter than one data block, from its count of units: 61440,
// 122880 or 245760 divided by it. For a well-formed file this is ShortPassCount of its bytes.
std::int32_t ShortBodyPassCount(FileForm form, std::int64_t units);

}  // namespace kelmora
