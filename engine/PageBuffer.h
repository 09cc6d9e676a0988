#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>

namespace kelmora {

inline constexpr std::size_t kPageSize = 4096;

// The kernel's copy between the page cache and a user buffer runs several times slower when
// the destination lies 1 to 31 bytes past the source within a page, and the buffers of a
// plain allocation start 16 bytes into one. So a body's buffer starts at the place in a page
// of the file offset it is read from or written to; as every batch is a whole number of
// pages, that one place holds for the whole body.
class PageBuffer {
  public:
    // `size` bytes whose first lies at `fileOffset`'s place in a page.
    PageBuffer(std::size_t size, std::int64_t fileOffset)
        : block_(size == 0 ? nullptr
                           : static_cast<std::uint8_t*>(
                                 ::operator new (size + kPageSize, std::align_val_t{kPageSize}))),
          data_(block_ ? block_.get() + static_cast<std::size_t>(fileOffset) % kPageSize
                       : nullptr) {}

    std::uint8_t* data() { return data_; }

  private:
    struct Free {
        void operator()(std::uint8_t* p) const {
            ::operator delete (p, std::align_val_t{kPageSize});
        }
    };
    std::unique_ptr<std::uint8_t, Free> block_;
    std::uint8_t* data_;
};

}  // namespace kelmora
