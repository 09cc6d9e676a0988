/*
 * Turns a file, or bytes read ahead plus the rest of their source, into one stream, and gathers
 * short reads until a buffer is full or the stream ends.
 */
#include "ByteStream.h"

#include <algorithm>
#include <cstring>

namespace kelmora {

std::size_t FileSource::Read(std::uint8_t* buffer, std::size_t n) {
    const std::size_t got = file_.ReadSome(buffer, n);
    if (got == 0 && left_ > 0) throw FileError(FileOp::Shrank, file_.Path(), 0);
    left_ -= static_cast<std::int64_t>(got);
    return got;
}

std::size_t HeldSource::Read(std::uint8_t* buffer, std::size_t n) {
    if (size_ == 0) return rest_.Read(buffer, n);
    // Held bytes and fresh ones are not mixed in one call: with 10 held and 50 asked for, this
    // returns 10.
    const std::size_t given = std::min(n, size_);
    std::memcpy(buffer, held_, given);
    held_ += given;
    size_ -= given;
    return given;
}

std::size_t ReadFull(ByteSource& source, std::uint8_t* buffer, std::size_t n) {
    std::size_t done = 0;
    while (done < n) {
        const std::size_t got = source.Read(buffer + done, n - done);
        if (got == 0) break;
        done += got;
    }
    return done;
}

}  // namespace kelmora
