#pragma once

#include <cstddef>
#include <cstdint>

namespace kelmora {

// The hot loop of the cipher: data[j] ^= masks[offsets[0] + j] ^ ... ^ masks[offsets[count-1] + j]
// for j < n. One call applies `count` passes of bit flips at once, holding the data in
// registers; the widest vector unit of the processor is chosen at run time.
void XorMaskRuns(std::uint8_t* data, std::size_t n, const std::uint8_t* masks,
                 const std::int32_t* offsets, int count);

}  // namespace kelmora
