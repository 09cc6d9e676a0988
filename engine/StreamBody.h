#pragma once

#include <cstdint>
#include <string_view>

#include "ByteStream.h"
#include "StopPoll.h"
#include "cipher/KeyMaterial.h"
#include "fileforms/FileForm.h"

namespace kelmora {

// How a stream's body ended.
enum class StreamEnd {
    Done,
    Stopped,  // the stop key or a stop request: what was written stays
    Empty,    // the source held no byte: nothing was written
};

// Encrypts all of `in` into `form` on `out`, exactly as a file of the same bytes and
// `extension` is encrypted: the form's header, then the body in blocks of 12288 bytes. The
// first block is held back until the source shows whether the body is shorter than one
// block, which changes its pass count. `length` counts the plain bytes read.
StreamEnd EncryptStreamBody(ByteSource& in, ByteSink& out, FileForm form, const KeyMaterial& key,
                            std::int32_t& keyIndex, int strength, std::u16string_view extension,
                            IRunProgress& frame, StopPoll& poll, FileProgress& progress,
                            std::int64_t& length);

// Decrypts the body of an encrypted stream of `form` (`in` starts just past its header,
// whose key check passed) onto `out`, cut as a writer of a file cuts it: one chunk of units
// is held back until the source shows whether it is the last.
StreamEnd DecryptStreamBody(ByteSource& in, FileForm form, ByteSink& out, const KeyMaterial& key,
                            std::int32_t& keyIndex, int strength, IRunProgress& frame,
                            StopPoll& poll, FileProgress& progress);

}  // namespace kelmora
