#pragma once

#include <cstddef>
#include <cstdint>

#include "StopPoll.h"
#include "cipher/CipherTransform.h"
#include "files/FileIo.h"

namespace kelmora {

// Blocks per system call: about a megabyte of plain bytes.
inline constexpr std::int64_t kBlocksPerCall = 85;

// True when a binary body of `fullBlocks` full blocks is long enough for the pipeline to pay
// for its two threads.
bool WorthAPipeline(std::int64_t fullBlocks);

// Transforms a binary body of `length` bytes (length >= 1) from `in`, which stands at
// `readOffset`, onto `out`, with the reads, the transform and the writes on three threads
// over a small ring of buffers: the cost approaches the larger of the reading and the
// writing rather than their sum, and memory stays the same whatever the length. Everything
// else is as the one-thread loop does it: the same reads and writes in the same order and
// cuts, the stop poll before every full block and the progress after it on the calling
// thread, a stop writing exactly the blocks before it (false), and of a read and a write
// failing, the one earlier in the body thrown, once everything before it is written.
bool PipelineBinaryBody(File& in, std::int64_t length, std::int64_t readOffset, File& out,
                        BodyTransform& body, StopPoll& poll, FileProgress& progress);

}  // namespace kelmora
