/*
 * Streams a file body through the cipher in blocks of kDataBlockSize plain bytes. A reader hands
 * out chunks from a large buffer, each block is transformed in place in a local copy, with
 * decoding before or encoding after that step, and a writer gathers the result for large writes.
 * Both directions poll for a stop before each block but the last, and flush explicitly before they
 * return, since a file error in the writer's destructor is swallowed.
 */
#include "BlockStream.h"

#include <algorithm>
#include <cstring>

#include "fileforms/DigitEncoding.h"
#include "fileforms/LetterEncoding.h"

namespace kelmora {

namespace {
// Chunks per system call: about a megabyte of plain bytes.
constexpr std::size_t kChunksPerCall = 85;

// Room for `length` bytes in whole chunks, at most kChunksPerCall of them: a folder of
// small files must not pay for a megabyte per file.
std::size_t BufferSize(std::int64_t length, std::size_t chunk) {
    // Rounds up to whole chunks: 30000 bytes in chunks of 12288 give 42287 / 12288 = 3 chunks. The
    // lower bound of 1 keeps room for one chunk even when length is 0.
    const std::size_t chunks = static_cast<std::size_t>(
        std::clamp<std::int64_t>((length + static_cast<std::int64_t>(chunk) - 1) / static_cast<std::int64_t>(chunk), 1,
                                 kChunksPerCall));
    return chunks * chunk;
}
}  // namespace

TChunkReader::TChunkReader(TFile& file, std::int64_t length, std::size_t chunk)
    : file_(file), unread_(length), buffer_(BufferSize(length, chunk)) {}

// The pointer leads into the buffer and holds only until the next call, which may move or
// overwrite the bytes.
const std::uint8_t* TChunkReader::Next(std::size_t n) {
    if (filled_ - at_ < n) {
        const std::size_t kept = filled_ - at_;
        // The unused tail moves to the front, so a chunk that straddles two reads still comes out
        // in one piece; the ranges may overlap, hence memmove.
        std::memmove(buffer_.data(), buffer_.data() + at_, kept);
        // Capped by unread_, so no more than the given length is asked for, even if the file has
        // more.
        const std::size_t want =
            static_cast<std::size_t>(std::min<std::int64_t>(unread_, static_cast<std::int64_t>(buffer_.size() - kept)));
        file_.ReadExact(buffer_.data() + kept, want);
        unread_ -= static_cast<std::int64_t>(want);
        filled_ = kept + want;
        at_ = 0;
        if (filled_ < n) throw TFileError(TFileOp::Shrank, file_.Path(), 0);
    }
    const std::uint8_t* p = buffer_.data() + at_;
    at_ += n;
    return p;
}

TChunkWriter::TChunkWriter(TFile& file, std::size_t chunk, std::int64_t expected)
    : file_(file), buffer_(BufferSize(expected, chunk)) {}

TChunkWriter::~TChunkWriter() {
    try {
        Flush();
    } catch (const TFileError&) {
        // The error that unwinds is the one the user sees.
    }
}

// The n bytes count as held at once, so the caller must fill them before the next Reserve or
// Flush; n must fit the buffer.
std::uint8_t* TChunkWriter::Reserve(std::size_t n) {
    if (buffer_.size() - filled_ < n) Flush();
    std::uint8_t* p = buffer_.data() + filled_;
    filled_ += n;
    return p;
}

void TChunkWriter::Flush() {
    if (filled_ == 0) return;
    const std::size_t n = filled_;
    // Emptied before the write: if WriteAll throws, the Flush in the destructor finds nothing and
    // does not write the same bytes again.
    filled_ = 0;
    file_.WriteAll(buffer_.data(), n);
}

namespace {

void EncodeInto(TFileForm form, const std::uint8_t* block, std::size_t n, std::uint8_t* out) {
    switch (form) {
        case ffBinary: std::memcpy(out, block, n); break;
        case ffText: EncodeLetters(block, n, reinterpret_cast<char*>(out)); break;
        case ffDigits: EncodeDigits(block, n, reinterpret_cast<char*>(out)); break;
    }
}

}  // namespace

bool EncryptBody(TFile& in, std::int64_t length, TFile& out, TFileForm form,
                 TBodyTransform& body, TStopPoll& poll, TProgress& progress) {
    const std::size_t units = static_cast<std::size_t>(UnitsPerByte(form));
    TChunkReader reader(in, length, kDataBlockSize);
    TChunkWriter writer(out, kDataBlockSize * units, length * static_cast<std::int64_t>(units));
    std::uint8_t block[kDataBlockSize];
    std::int64_t remaining = length;
    // Strictly greater, so the last block is not empty for a length above 0: 24576 bytes give one
    // pass here and a last block of 12288.
    while (remaining > kDataBlockSize) {
        if (poll.StopBeforeFullBlock()) {
            writer.Flush();
            return false;
        }
        remaining -= kDataBlockSize;
        std::memcpy(block, reader.Next(kDataBlockSize), kDataBlockSize);
        body.Block(block, kDataBlockSize);
        EncodeInto(form, block, kDataBlockSize, writer.Reserve(kDataBlockSize * units));
        progress.Advance();
    }
    const std::size_t last = static_cast<std::size_t>(remaining);
    std::memcpy(block, reader.Next(last), last);
    body.Block(block, static_cast<int>(last));
    EncodeInto(form, block, last, writer.Reserve(last * units));
    writer.Flush();
    return true;
}

namespace {

// Turns a chunk of a form's units into bytes; letter and digit decoders keep their place.
class TUnitDecoder {
public:
    explicit TUnitDecoder(TFileForm form) : form_(form) {}
    std::size_t Decode(const std::uint8_t* units, std::size_t n, std::uint8_t* bytes, std::size_t capacity) {
        const char* chars = reinterpret_cast<const char*>(units);
        switch (form_) {
            case ffBinary: std::memcpy(bytes, units, std::min(n, capacity)); return std::min(n, capacity);
            case ffText: return letters_.Decode(chars, n, bytes, capacity);
            case ffDigits: return digits_.Decode(chars, n, bytes, capacity);
        }
        return 0;
    }

private:
    TFileForm form_;
    TLetterDecoder letters_;
    TDigitDecoder digits_;
};

}  // namespace

bool DecryptBody(TFile& in, std::int64_t units, TFileForm form, TFile& out,
                 TBodyTransform& body, TStopPoll& poll, TProgress& progress) {
    const std::int64_t chunk = kDataBlockSize * static_cast<std::int64_t>(UnitsPerByte(form));
    TChunkReader reader(in, units, static_cast<std::size_t>(chunk));
    TChunkWriter writer(out, kDataBlockSize, units / UnitsPerByte(form) + kDataBlockSize);
    TUnitDecoder decoder(form);
    std::uint8_t block[kDataBlockSize];
    std::int64_t remaining = units;
    while (remaining > chunk) {
        if (poll.StopBeforeFullBlock()) {
            writer.Flush();
            return false;
        }
        remaining -= chunk;
        // Characters outside the alphabet leave the block short: its rest stays zero.
        std::memset(block, 0, sizeof block);
        // The count returned is not used: a full chunk yields a whole block whatever it decodes
        // to, so later blocks keep their places.
        decoder.Decode(reader.Next(static_cast<std::size_t>(chunk)), static_cast<std::size_t>(chunk), block,
                       kDataBlockSize);
        body.Block(block, kDataBlockSize);
        std::memcpy(writer.Reserve(kDataBlockSize), block, kDataBlockSize);
        progress.Advance();
    }
    const std::size_t rest = static_cast<std::size_t>(remaining);
    // Rounds down, so units that do not make a whole byte add no room: 7 digits at 4 per byte
    // leave room for 1.
    const std::size_t capacity = rest / static_cast<std::size_t>(UnitsPerByte(form));
    const std::size_t n = decoder.Decode(reader.Next(rest), rest, block, capacity);
    // Unlike the full blocks, the last one is only as long as what was decoded, without zero
    // padding.
    if (n > 0) {
        body.Block(block, static_cast<int>(n));
        std::memcpy(writer.Reserve(n), block, n);
    }
    writer.Flush();
    return true;
}

// Dividend and units both scale with the form, so 5000 bytes and their 10000 letters give the same
// 12 (61440 / 5000, 122880 / 10000), the remainder dropped. units must not be 0.
std::int32_t ShortBodyPassCount(TFileForm form, std::int64_t units) {
    return static_cast<std::int32_t>(std::int64_t{kKeyBlockDigits} * UnitsPerByte(form) / units);
}

}  // namespace kelmora
