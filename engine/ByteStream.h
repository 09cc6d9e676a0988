#pragma once

#include <cstddef>
#include <cstdint>

#include "files/FileIo.h"

namespace kelmora {

// The bytes a stream run reads: a pipe, or a file read from where it stands, whose length
// need not be known before its end.
class ByteSource {
  public:
    virtual ~ByteSource() = default;
    // Reads 1 to n bytes (a pipe gives what it holds); 0 at the end, and also once the run
    // was asked to stop while the source waited (the run's frame tells the two apart).
    // Throws FileError.
    virtual std::size_t Read(std::uint8_t* buffer, std::size_t n) = 0;
};

// Where a stream run writes: a pipe, or a new file. Throws FileError.
class ByteSink {
  public:
    virtual ~ByteSink() = default;
    virtual void Write(const std::uint8_t* data, std::size_t n) = 0;
    // Everything written reaches where it goes (a file: the medium) before the run says done.
    virtual void Complete() {}
};

// A file read from its start to its end. A file that ends before the length it had
// when it was opened has shrunk meanwhile: that is an error, not a shorter stream.
class FileSource final : public ByteSource {
  public:
    explicit FileSource(File& file) : file_(file), left_(file.Size()) {}
    std::size_t Read(std::uint8_t* buffer, std::size_t n) override;

  private:
    File& file_;
    std::int64_t left_;
};

// The bytes already read ahead from a source, then the rest of it.
class HeldSource final : public ByteSource {
  public:
    HeldSource(const std::uint8_t* held, std::size_t size, ByteSource& rest)
        : held_(held), size_(size), rest_(rest) {}
    std::size_t Read(std::uint8_t* buffer, std::size_t n) override;

  private:
    const std::uint8_t* held_;
    std::size_t size_;
    ByteSource& rest_;
};

// Reads until `n` bytes are in or the source ends: fewer only at its end (or a stop).
std::size_t ReadFull(ByteSource& source, std::uint8_t* buffer, std::size_t n);

}  // namespace kelmora
