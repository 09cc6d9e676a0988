// Letters and digits from outside, decoded in chunks of any size: the decoders never write
// past their capacity and chunking never changes the result.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "fileforms/DigitEncoding.h"
#include "fileforms/LetterEncoding.h"

using namespace kelmora;

namespace {

template <typename Decoder>
void CheckChunking(const char* text, std::size_t size, std::size_t chunk, std::size_t capacity) {
    std::vector<std::uint8_t> whole(capacity + 1, 0xA5), pieces(capacity + 1, 0xA5);
    Decoder one;
    const std::size_t n = one.Decode(text, size, whole.data(), capacity);
    Decoder many;
    std::size_t m = 0;
    for (std::size_t at = 0; at < size; at += chunk) {
        m += many.Decode(text + at, std::min(chunk, size - at), pieces.data() + m, capacity - m);
    }
    if (n > capacity || m != n || whole[capacity] != 0xA5 || pieces[capacity] != 0xA5) std::abort();
    if (std::memcmp(whole.data(), pieces.data(), n) != 0) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const std::size_t chunk = 1 + data[0] % 64;
    const std::size_t capacity = data[1];
    const char* text = reinterpret_cast<const char*>(data + 2);
    CheckChunking<LetterDecoder>(text, size - 2, chunk, capacity);
    CheckChunking<DigitDecoder>(text, size - 2, chunk, capacity);
    return 0;
}
