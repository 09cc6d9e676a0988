#include "SecretBytes.h"

#include <algorithm>

#include "cipher/SecureZero.h"

namespace kelmora::cli {

void SecretBytes::Append(const char* data, std::size_t n) {
    if (size_ + n > bytes_.size()) {
        // Grown by hand, so that the old buffer is scrubbed rather than freed as it is.
        std::vector<char> bigger(std::max<std::size_t>(2 * bytes_.size(), size_ + n + 256));
        std::copy_n(bytes_.data(), size_, bigger.data());
        Scrub(bytes_);
        bytes_.swap(bigger);
    }
    std::copy_n(data, n, bytes_.data() + size_);
    size_ += n;
}

void SecretBytes::PopBack() {
    if (size_ == 0) return;
    bytes_[--size_] = 0;
}

void SecretBytes::Scrub(std::vector<char>& bytes) {
    SecureZeroAll(bytes);
}

}  // namespace kelmora::cli
