#include "StreamBody.h"

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "BlockStream.h"
#include "FormUnits.h"
#include "cipher/CipherTransform.h"
#include "fileforms/FormHeader.h"

namespace kelmora {

namespace {

// Blocks per read and write: about a megabyte of plain bytes, as for a file.
constexpr std::size_t kBlocksPerBatch = 85;

// One batch of a stream cut into chunks: `full` chunks, each followed by more units, and at
// the stream's end the last chunk of `last` units (1 to one chunk; 0 for an empty stream).
struct Batch {
    std::size_t full = 0;
    std::size_t last = 0;
    bool end = false;
};

// A stream of unknown length cut into chunks as a writer that knew the length cuts it. One
// unit past a whole batch is read ahead: only then is the batch's last chunk known to be
// followed by more. Its memory is one batch, however long the stream.
class ChunkedStream {
  public:
    ChunkedStream(ByteSource& in, std::size_t chunk)
        : in_(in), chunk_(chunk), buffer_(kBlocksPerBatch * chunk + 1) {}

    Batch Next() {
        std::size_t have = 0;
        if (carried_) {
            buffer_[0] = buffer_.back();
            have = 1;
        }
        have += ReadFull(in_, buffer_.data() + have, buffer_.size() - have);
        Batch batch;
        carried_ = have == buffer_.size();
        if (carried_) {
            batch.full = kBlocksPerBatch;
        } else {
            batch.end = true;
            batch.full = have == 0 ? 0 : (have - 1) / chunk_;
            batch.last = have - batch.full * chunk_;
        }
        return batch;
    }
    std::uint8_t* Data() { return buffer_.data(); }

  private:
    ByteSource& in_;
    std::size_t chunk_;
    std::vector<std::uint8_t> buffer_;
    bool carried_ = false;
};

void WriteInForm(ByteSink& out, FileForm form, const std::uint8_t* bytes, std::size_t n,
                 std::vector<std::uint8_t>& units) {
    if (n == 0) return;
    if (form == FileForm::Binary) return out.Write(bytes, n);
    EncodeUnits(form, bytes, n, units.data());
    out.Write(units.data(), n * static_cast<std::size_t>(UnitsPerByte(form)));
}

}  // namespace

StreamEnd EncryptStreamBody(ByteSource& in, ByteSink& out, FileForm form, const KeyMaterial& key,
                            std::int32_t& keyIndex, int strength, std::u16string_view extension,
                            IRunProgress& frame, StopPoll& poll, FileProgress& progress,
                            std::int64_t& length) {
    constexpr std::size_t kBlock = kDataBlockSize;
    ChunkedStream stream(in, kBlock);
    Batch batch = stream.Next();
    // A source that ended because a stop was asked for is not a short one.
    if (batch.end && frame.StopRequested()) return StreamEnd::Stopped;
    if (batch.full == 0 && batch.last == 0) return StreamEnd::Empty;
    const HeaderBlock header = BuildHeaderBlock(key, extension, StrengthCounts(strength));
    const std::string formHeader = FormHeader(form, header, extension.size());
    out.Write(reinterpret_cast<const std::uint8_t*>(formHeader.data()), formHeader.size());
    // Only a body shorter than one block has a pass count of its own.
    const std::int64_t countsLength =
        batch.end && batch.full == 0 ? static_cast<std::int64_t>(batch.last) : kBlock + 1;
    BodyTransform body(key, keyIndex, strength, countsLength);
    std::vector<std::uint8_t> units(
        form == FileForm::Binary ? 0 : kBlocksPerBatch * kBlock * UnitsPerByte(form));
    length = 0;
    for (;;) {
        std::uint8_t* data = stream.Data();
        std::size_t worked = 0;
        for (; worked < batch.full; ++worked) {
            if (poll.StopBeforeFullBlock()) break;
            body.Block(data + worked * kBlock, static_cast<int>(kBlock));
            progress.Advance();
        }
        WriteInForm(out, form, data, worked * kBlock, units);
        length += static_cast<std::int64_t>(worked * kBlock);
        if (worked < batch.full) return StreamEnd::Stopped;
        if (batch.end) {
            body.Block(data + batch.full * kBlock, static_cast<int>(batch.last));
            WriteInForm(out, form, data + batch.full * kBlock, batch.last, units);
            length += static_cast<std::int64_t>(batch.last);
            return StreamEnd::Done;
        }
        batch = stream.Next();
        if (batch.end && frame.StopRequested()) return StreamEnd::Stopped;
    }
}

StreamEnd DecryptStreamBody(ByteSource& in, FileForm form, ByteSink& out, const KeyMaterial& key,
                            std::int32_t& keyIndex, int strength, IRunProgress& frame,
                            StopPoll& poll, FileProgress& progress) {
    constexpr std::size_t kBlock = kDataBlockSize;
    const std::size_t perByte = static_cast<std::size_t>(UnitsPerByte(form));
    const std::size_t chunk = kBlock * perByte;
    ChunkedStream stream(in, chunk);
    Batch batch = stream.Next();
    if (batch.end && frame.StopRequested()) return StreamEnd::Stopped;
    CipherRun run = MakeCipherRun(strength);
    // A body shorter than one chunk has its pass count from its count of units.
    if (batch.end && batch.full == 0 && batch.last > 0 && batch.last < chunk)
        run.PassCount = ShortBodyPassCount(form, static_cast<std::int64_t>(batch.last));
    BodyTransform body(key, keyIndex, std::move(run));
    // The binary form is worked in place; the letter and digit forms decode into blocks.
    std::vector<std::uint8_t> decoded(form == FileForm::Binary ? 0 : kBlocksPerBatch * kBlock);
    UnitDecoder decoder(form);
    for (;;) {
        std::uint8_t* data = stream.Data();
        std::uint8_t* blocks = form == FileForm::Binary ? data : decoded.data();
        std::size_t worked = 0;
        for (; worked < batch.full; ++worked) {
            if (poll.StopBeforeFullBlock()) break;
            std::uint8_t* block = blocks + worked * kBlock;
            if (form != FileForm::Binary) {
                // Characters outside the alphabet leave the block short: its rest stays zero.
                std::memset(block, 0, kBlock);
                decoder.Decode(data + worked * chunk, chunk, block, kBlock);
            }
            body.Block(block, static_cast<int>(kBlock));
            progress.Advance();
        }
        if (worked > 0) out.Write(blocks, worked * kBlock);
        if (worked < batch.full) return StreamEnd::Stopped;
        if (batch.end) {
            std::uint8_t* last = form == FileForm::Binary ? data + batch.full * chunk : blocks;
            const std::size_t n =
                decoder.Decode(data + batch.full * chunk, batch.last, last, batch.last / perByte);
            if (n > 0) {
                body.Block(last, static_cast<int>(n));
                out.Write(last, n);
            }
            return StreamEnd::Done;
        }
        batch = stream.Next();
        if (batch.end && frame.StopRequested()) return StreamEnd::Stopped;
    }
}

}  // namespace kelmora
