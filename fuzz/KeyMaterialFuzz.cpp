// Any key text, as a key file can bring it: the material keeps its layout (digits 0 to 7,
// key blocks stored twice, the last digit a copy of the one 118 before) or is refused.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "cipher/KeyMaterial.h"
#include "cipher/KeyPreparation.h"

using namespace kelmora;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 2048) return 0;
    std::u16string text(size / 2, u'\0');
    for (std::size_t i = 0; i < text.size(); ++i)
        text[i] = static_cast<char16_t>(data[2 * i] | data[2 * i + 1] << 8);
    const auto material = PrepareKeyMaterial(text);
    if (!material) return 0;
    const auto& d = material->KeyDigits;
    if (material->KeyBlockCount < 1 ||
        d.size() != static_cast<std::size_t>(material->KeyBlockCount) * kKeyBlockStride + 1)
        std::abort();
    if (std::any_of(d.begin(), d.end(), [](std::uint8_t digit) { return digit > 7; })) std::abort();
    for (std::int32_t k = 0; k < material->KeyBlockCount; ++k) {
        const std::uint8_t* block = d.data() + static_cast<std::size_t>(k) * kKeyBlockStride;
        if (!std::equal(block, block + kKeyBlockDigits, block + kKeyBlockDigits)) std::abort();
    }
    if (d[d.size() - 1] != d[d.size() - 1 - 118]) std::abort();
    return 0;
}
