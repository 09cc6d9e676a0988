#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "SecureZero.h"

namespace kelmora {

// The allocator of every buffer that holds a secret (key text, key digits and their tables,
// a key file's bytes, a note's plain text): memory is zeroed before it goes back, also the
// old storage a growing vector leaves and what lay beyond its size.
template <typename T>
struct ZeroingAllocator {
    using value_type = T;

    ZeroingAllocator() = default;
    template <typename U>
    ZeroingAllocator(const ZeroingAllocator<U>&) noexcept {}

    T* allocate(std::size_t n) { return std::allocator<T>().allocate(n); }
    void deallocate(T* p, std::size_t n) noexcept {
        SecureZero(p, n * sizeof(T));
        std::allocator<T>().deallocate(p, n);
    }

    template <typename U>
    bool operator==(const ZeroingAllocator<U>&) const noexcept {
        return true;
    }
};

// A vector whose memory is zeroed before it is freed.
template <typename T>
using SecretVector = std::vector<T, ZeroingAllocator<T>>;

// Key material's bytes.
using SecureBytes = SecretVector<std::uint8_t>;

}  // namespace kelmora
