#include "SecureZero.h"

#include <cstring>

namespace kelmora {

void SecureZero(void* data, std::size_t size) {
    if (size == 0) return;
#if defined(__GNUC__)
    // A plain memset at full speed (a long key's material is tens of megabytes); the empty
    // assembly that may read the memory keeps the compiler from dropping the stores as dead.
    std::memset(data, 0, size);
    __asm__ __volatile__("" : : "r"(data) : "memory");
#else
    volatile unsigned char* bytes = static_cast<unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) bytes[i] = 0;
#endif
}

}  // namespace kelmora
