#include "BlockStream.h"

#include <algorithm>
#include <cstring>

#include "BinaryPipeline.h"
#include "FormUnits.h"
#include "PageBuffer.h"

namespace kelmora {

namespace {

// Each batch of kBlocksPerCall blocks is read at once, worked block by block, and written at
// once; a stop writes exactly the blocks before it. Binary bodies are worked in place, so no
// byte is copied in user space, and a long one goes through the pipeline.

std::size_t BatchBlocks(std::int64_t fullBlocks) {
    return static_cast<std::size_t>(std::clamp<std::int64_t>(fullBlocks, 1, kBlocksPerCall));
}

constexpr int kSlowCopyBand = 31;
static_assert(kDataBlockSize % kPageSize == 0);
// A binary body is worked in place, so its buffer follows the file it is read from and the
// other file lies the header's length away, past the slow band on either side (PageBuffer).
static_assert(HeaderLength(FileForm::Binary) > kSlowCopyBand &&
              HeaderLength(FileForm::Binary) < static_cast<int>(kPageSize) - kSlowCopyBand);

// Writes n transformed bytes in the form's units; the binary form writes them as they are.
void WriteInForm(File& out, FileForm form, const std::uint8_t* bytes, std::size_t n,
                 PageBuffer& units) {
    if (n == 0) return;
    if (form == FileForm::Binary) return out.WriteAll(bytes, n);
    EncodeUnits(form, bytes, n, units.data());
    out.WriteAll(units.data(), n * static_cast<std::size_t>(UnitsPerByte(form)));
}

}  // namespace

bool EncryptBody(File& in, std::int64_t length, File& out, FileForm form, BodyTransform& body,
                 StopPoll& poll, FileProgress& progress) {
    // Full blocks are those followed by more bytes; the last block holds 1 to 12288.
    const std::int64_t fullBlocks = (length - 1) / kDataBlockSize;
    if (form == FileForm::Binary && WorthAPipeline(fullBlocks))
        return PipelineBinaryBody(in, length, 0, out, body, poll, progress);
    const std::size_t batch = BatchBlocks(fullBlocks);
    // The plain bytes are read from the start of `in`; the body follows the form's header.
    const std::size_t plainSize = batch * kDataBlockSize;
    PageBuffer plain(plainSize, 0);
    const std::size_t unitsSize = plainSize * static_cast<std::size_t>(UnitsPerByte(form));
    PageBuffer units(form == FileForm::Binary ? 0 : unitsSize, HeaderLength(form));
    for (std::int64_t done = 0; done < fullBlocks;) {
        const std::size_t count =
            static_cast<std::size_t>(std::min<std::int64_t>(batch, fullBlocks - done));
        in.ReadExact(plain.data(), count * kDataBlockSize);
        std::size_t worked = 0;
        for (; worked < count; ++worked) {
            if (poll.StopBeforeFullBlock()) break;
            body.Block(plain.data() + worked * kDataBlockSize, kDataBlockSize);
            progress.Advance();
        }
        WriteInForm(out, form, plain.data(), worked * kDataBlockSize, units);
        if (worked < count) return false;
        done += static_cast<std::int64_t>(count);
    }
    const std::size_t last = static_cast<std::size_t>(length - fullBlocks * kDataBlockSize);
    in.ReadExact(plain.data(), last);
    body.Block(plain.data(), static_cast<int>(last));
    WriteInForm(out, form, plain.data(), last, units);
    return true;
}

bool DecryptBody(File& in, std::int64_t units, FileForm form, File& out, BodyTransform& body,
                 StopPoll& poll, FileProgress& progress) {
    const std::size_t perByte = static_cast<std::size_t>(UnitsPerByte(form));
    const std::int64_t chunk = kDataBlockSize * static_cast<std::int64_t>(perByte);
    // Full chunks are those followed by more units, as the writer cut them.
    const std::int64_t fullChunks = (units - 1) / chunk;
    if (form == FileForm::Binary && WorthAPipeline(fullChunks))
        return PipelineBinaryBody(in, units, HeaderLength(form), out, body, poll, progress);
    const std::size_t batch = BatchBlocks(fullChunks);
    // The body is read from after the form's header; the plain bytes go to the start of `out`.
    PageBuffer input(batch * static_cast<std::size_t>(chunk), HeaderLength(form));
    // The binary form is worked in place; the letter and digit forms decode into blocks.
    PageBuffer decoded(form == FileForm::Binary ? 0 : batch * kDataBlockSize, 0);
    std::uint8_t* blocks = form == FileForm::Binary ? input.data() : decoded.data();
    UnitDecoder decoder(form);
    for (std::int64_t done = 0; done < fullChunks;) {
        const std::size_t count =
            static_cast<std::size_t>(std::min<std::int64_t>(batch, fullChunks - done));
        in.ReadExact(input.data(), count * static_cast<std::size_t>(chunk));
        std::size_t worked = 0;
        for (; worked < count; ++worked) {
            if (poll.StopBeforeFullBlock()) break;
            std::uint8_t* block = blocks + worked * kDataBlockSize;
            if (form != FileForm::Binary) {
                // Characters outside the alphabet leave the block short: its rest stays zero.
                std::memset(block, 0, kDataBlockSize);
                decoder.Decode(input.data() + worked * static_cast<std::size_t>(chunk),
                               static_cast<std::size_t>(chunk), block, kDataBlockSize);
            }
            body.Block(block, kDataBlockSize);
            progress.Advance();
        }
        if (worked > 0) out.WriteAll(blocks, worked * kDataBlockSize);
        if (worked < count) return false;
        done += static_cast<std::int64_t>(count);
    }
    const std::size_t rest = static_cast<std::size_t>(units - fullChunks * chunk);
    in.ReadExact(input.data(), rest);
    const std::size_t n = decoder.Decode(input.data(), rest, blocks, rest / perByte);
    if (n > 0) {
        body.Block(blocks, static_cast<int>(n));
        out.WriteAll(blocks, n);
    }
    return true;
}

std::int32_t ShortBodyPassCount(FileForm form, std::int64_t units) {
    return static_cast<std::int32_t>(std::int64_t{kKeyBlockDigits} * UnitsPerByte(form) / units);
}

}  // namespace kelmora
