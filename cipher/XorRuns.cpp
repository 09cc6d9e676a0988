#include "XorRuns.h"

#include <cstring>

// GCC and Clang on x86-64 Linux build an AVX2 copy beside the baseline one and pick it
// when the processor has it; the default build stays runnable on any x86-64.
#if defined(__GNUC__) && defined(__x86_64__) && defined(__linux__)
#define KELMORA_VECTOR_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define KELMORA_VECTOR_CLONES
#endif

namespace kelmora {

#if defined(__GNUC__)

namespace {
using Lanes = unsigned char __attribute__((vector_size(32)));
}  // namespace

KELMORA_VECTOR_CLONES
void XorMaskRuns(std::uint8_t* data, std::size_t n, const std::uint8_t* masks,
                 const std::int32_t* offsets, int count) {
    std::size_t j = 0;
    for (; j + sizeof(Lanes) <= n; j += sizeof(Lanes)) {
        Lanes acc;
        std::memcpy(&acc, data + j, sizeof acc);
        for (int s = 0; s < count; ++s) {
            Lanes mask;
            std::memcpy(&mask, masks + offsets[s] + j, sizeof mask);
            acc ^= mask;
        }
        std::memcpy(data + j, &acc, sizeof acc);
    }
    for (; j < n; ++j) {
        std::uint8_t acc = data[j];
        for (int s = 0; s < count; ++s) acc ^= masks[offsets[s] + j];
        data[j] = acc;
    }
}

#else

void XorMaskRuns(std::uint8_t* data, std::size_t n, const std::uint8_t* masks,
                 const std::int32_t* offsets, int count) {
    std::size_t j = 0;
    for (; j + 8 <= n; j += 8) {
        std::uint64_t acc;
        std::memcpy(&acc, data + j, 8);
        for (int s = 0; s < count; ++s) {
            std::uint64_t m;
            std::memcpy(&m, masks + offsets[s] + j, 8);
            acc ^= m;
        }
        std::memcpy(data + j, &acc, 8);
    }
    for (; j < n; ++j) {
        std::uint8_t acc = data[j];
        for (int s = 0; s < count; ++s) acc ^= masks[offsets[s] + j];
        data[j] = acc;
    }
}

#endif

}  // namespace kelmora
