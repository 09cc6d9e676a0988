#pragma once

#include <cstddef>

namespace kelmora {

// Zeroes memory that held a secret (key text, key material, a note's plain text) before it
// is freed or reused. The compiler cannot drop the stores as dead.
void SecureZero(void* data, std::size_t size);

// The same for the elements of a contiguous container (a string, a vector, an array).
template <typename Container>
void SecureZeroAll(Container& container) {
    SecureZero(container.data(), container.size() * sizeof(*container.data()));
}

// Zeroes a container's elements when it leaves scope, by return or by exception.
template <typename Container>
class ZeroOnExit {
  public:
    explicit ZeroOnExit(Container& container) : container_(container) {}
    ~ZeroOnExit() { SecureZeroAll(container_); }
    ZeroOnExit(const ZeroOnExit&) = delete;
    ZeroOnExit& operator=(const ZeroOnExit&) = delete;

  private:
    Container& container_;
};

}  // namespace kelmora
