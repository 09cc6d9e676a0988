/*
 * Lays several mask runs over a buffer in one pass: byte j of data is exclusive-ored with
 * masks[offsets[s] + j] for every s below count. Each run must therefore have n readable bytes
 * from its offset, and runs may overlap one another. A second call with the same arguments
 * restores the data, and a count of 0 leaves it unchanged.
 */
#include "XorRuns.h"

#include <cstring>

namespace kelmora {

#if defined(__GNUC__)

namespace {

using Lanes = unsigned char __attribute__((vector_size(32)));

// The loop itself, inlined into each variant below so that each is compiled for its own
// instruction set.
[[gnu::always_inline]] inline void XorRunsBody(std::uint8_t* data, std::size_t n,
                                               const std::uint8_t* masks,
                                               const std::int32_t* offsets, int count) {
    std::size_t j = 0;
    for (; j + sizeof(Lanes) <= n; j += sizeof(Lanes)) {
        Lanes acc;
        // Copied through memcpy because neither data nor a run's offset has to be a multiple of
        // 32.
        std::memcpy(&acc, data + j, sizeof acc);
        // All runs are gathered in acc first, so data is loaded and stored once per step however
        // many runs there are.
        for (int s = 0; s < count; ++s) {
            Lanes mask;
            std::memcpy(&mask, masks + offsets[s] + j, sizeof mask);
            acc ^= mask;
        }
        std::memcpy(data + j, &acc, sizeof acc);
    }
    // The rest goes byte by byte: for n = 70 the wide loop stops at j = 64 and six bytes remain.
    for (; j < n; ++j) {
        std::uint8_t acc = data[j];
        for (int s = 0; s < count; ++s) acc ^= masks[offsets[s] + j];
        data[j] = acc;
    }
}

void XorRunsBaseline(std::uint8_t* data, std::size_t n, const std::uint8_t* masks,
                     const std::int32_t* offsets, int count) {
    XorRunsBody(data, n, masks, offsets, count);
}

#if defined(__x86_64__)
// Chosen at run time, on every system: the default build stays runnable on any x86-64.
[[gnu::target("avx2")]] void XorRunsAvx2(std::uint8_t* data, std::size_t n,
                                         const std::uint8_t* masks, const std::int32_t* offsets,
                                         int count) {
    XorRunsBody(data, n, masks, offsets, count);
}
#endif

}  // namespace

void XorMaskRuns(std::uint8_t* data, std::size_t n, const std::uint8_t* masks,
                 const std::int32_t* offsets, int count) {
#if defined(__x86_64__)
    // The processor is asked on the first call only; later calls reuse the answer.
    static const bool avx2 = __builtin_cpu_supports("avx2");
    if (avx2) return XorRunsAvx2(data, n, masks, offsets, count);
#endif
    XorRunsBaseline(data, n, masks, offsets, count);
}

#else

void XorMaskRuns(std::uint8_t* data, std::size_t n, const std::uint8_t* masks,
                 const std::int32_t* offsets, int count) {
    std::size_t j = 0;
    // Eight bytes at a time; byte order does not matter, since exclusive-or carries nothing
    // between bytes. For n = 20, four bytes are left to the loop below.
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
