#pragma once

#include <cstddef>
#include <string_view>

#include "ZeroingAllocator.h"

namespace kelmora {

// Bytes of a key on their way in (a key file, standard input, a terminal line), in memory
// that is zeroed before it goes back, however the reading ends.
class SecretBytes {
  public:
    void Append(const char* data, std::size_t n) { bytes_.insert(bytes_.end(), data, data + n); }
    // Room for `n` bytes in all, so that reading that many moves nothing (a copy left behind
    // by a growing buffer is zeroed, but the move costs a long key its time).
    void Reserve(std::size_t n) { bytes_.reserve(n); }
    // Room for `n` more bytes at the end, to read into; Keep then says how many were read.
    char* Extend(std::size_t n) {
        const std::size_t at = bytes_.size();
        bytes_.resize(at + n);
        return bytes_.data() + at;
    }
    // Keeps `n` of the last Extend's bytes and zeroes the rest.
    void Keep(std::size_t n, std::size_t extended) {
        const std::size_t end = bytes_.size() - extended + n;
        SecureZero(bytes_.data() + end, bytes_.size() - end);
        bytes_.resize(end);
    }
    // Drops the last byte (a line break).
    void PopBack() {
        if (bytes_.empty()) return;
        bytes_.back() = 0;
        bytes_.pop_back();
    }
    std::string_view view() const { return {bytes_.data(), bytes_.size()}; }
    std::size_t size() const { return bytes_.size(); }

  private:
    SecretVector<char> bytes_;
};

}  // namespace kelmora
