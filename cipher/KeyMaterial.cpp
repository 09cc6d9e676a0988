/*
 * Keeps secret bytes in a vector and zeroes them before their storage is freed or reused:
 * assignment, growth and clearing go through Wipe, while a shrinking resize zeroes the tail
 * itself.
 */
#include "KeyMaterial.h"

#include <algorithm>

#include "SecureZero.h"

namespace kelmora {

SecureBytes& SecureBytes::operator=(const SecureBytes& other) {
    if (this != &other) {
        Wipe();
        bytes_ = other.bytes_;
    }
    return *this;
}

SecureBytes& SecureBytes::operator=(SecureBytes&& other) noexcept {
    if (this != &other) {
        Wipe();
        bytes_ = std::move(other.bytes_);
    }
    return *this;
}

void SecureBytes::resize(std::size_t n) {
    if (n <= bytes_.capacity()) {
        // The cut tail, bytes 4 to 9 when 10 shrink to 4, must be zeroed now: Wipe later reaches
        // only size() bytes.
        if (n < bytes_.size()) SecureZero(bytes_.data() + n, bytes_.size() - n);
        bytes_.resize(n);
        return;
    }
    // Growing would let the vector free its old storage unwiped: move by hand.
    std::vector<std::uint8_t> grown(n);
    std::copy(bytes_.begin(), bytes_.end(), grown.begin());
    Wipe();
    bytes_ = std::move(grown);
}

void SecureBytes::clear() {
    Wipe();
    bytes_.shrink_to_fit();
}

void SecureBytes::Wipe() {
    SecureZero(bytes_.data(), bytes_.size());
    bytes_.clear();
}

}  // namespace kelmora
