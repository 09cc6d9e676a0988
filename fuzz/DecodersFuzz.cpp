// Letters and digits from outside, decoded in chunks of any size: the decoders never write
// past their capacity, chunking never changes the result, and every instruction-set level
// reads exactly what the portable code reads, one character at a time as the decoders
// promise. The encoders of every level write the portable code's characters.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fileforms/DigitEncoding.h"
#include "fileforms/FormTables.h"
#include "fileforms/LetterEncoding.h"

using namespace kelmora;

namespace {

struct Decoded {
    std::size_t count = 0;
    std::vector<std::uint8_t> bytes;
};

// Decodes in chunks of `chunk` characters into room for `capacity` bytes, a guard after it.
template <typename Decoder>
Decoded DecodeInChunks(CodecLevel level, const char* text, std::size_t size, std::size_t chunk,
                       std::size_t capacity) {
    Decoded d;
    d.bytes.assign(capacity + 1, 0xA5);
    Decoder decoder(level);
    for (std::size_t at = 0; at < size; at += chunk) {
        d.count += decoder.Decode(text + at, std::min(chunk, size - at), d.bytes.data() + d.count,
                                  capacity - d.count);
    }
    if (d.count > capacity || d.bytes[capacity] != 0xA5) std::abort();
    d.bytes.resize(d.count);
    return d;
}

// The decoders' promise, one character at a time: characters outside the alphabet are
// passed over, the rest read in pairs of letters or groups of four digits.
Decoded LettersOneByOne(const char* text, std::size_t size, std::size_t capacity) {
    Decoded d;
    int high = -1;
    for (std::size_t i = 0; i < size && d.bytes.size() < capacity; ++i) {
        const char* hit = std::strchr(formtables::kHighNibbleLetters, text[i]);
        if (text[i] == '\0' || hit == nullptr) continue;
        if (high < 0) {
            high = static_cast<int>(hit - formtables::kHighNibbleLetters);
        } else {
            const int low = static_cast<int>(std::strchr(formtables::kLowNibbleLetters, text[i]) -
                                             formtables::kLowNibbleLetters);
            d.bytes.push_back(static_cast<std::uint8_t>(high << 4 | low));
            high = -1;
        }
    }
    d.count = d.bytes.size();
    return d;
}

int PairNibble(const char* first, const char* second, char a, char b) {
    for (int v = 0; v < 16; ++v) {
        if (first[v] == a && second[v] == b) return v;
    }
    return 0;
}

Decoded DigitsOneByOne(const char* text, std::size_t size, std::size_t capacity) {
    using namespace formtables;
    Decoded d;
    std::string group;
    for (std::size_t i = 0; i < size && d.bytes.size() < capacity; ++i) {
        if (text[i] < '0' || text[i] > '9') continue;
        group.push_back(text[i]);
        if (group.size() < 4) continue;
        const int high =
            PairNibble(kHighNibbleFirstDigits, kHighNibbleSecondDigits, group[0], group[1]);
        const int low =
            PairNibble(kLowNibbleFirstDigits, kLowNibbleSecondDigits, group[2], group[3]);
        d.bytes.push_back(static_cast<std::uint8_t>(high << 4 | low));
        group.clear();
    }
    d.count = d.bytes.size();
    return d;
}

void ExpectSame(const Decoded& a, const Decoded& b) {
    if (a.count != b.count || a.bytes != b.bytes) std::abort();
}

template <typename Decoder>
void CheckDecoder(const char* text, std::size_t size, std::size_t chunk, std::size_t capacity,
                  const Decoded& oneByOne) {
    ExpectSame(DecodeInChunks<Decoder>(CodecLevel::Portable, text, size, size + 1, capacity),
               oneByOne);
    for (CodecLevel level : RunnableCodecLevels()) {
        ExpectSame(DecodeInChunks<Decoder>(level, text, size, chunk, capacity), oneByOne);
    }
}

void CheckEncoders(const std::uint8_t* bytes, std::size_t n) {
    std::string letters(2 * n + 1, '#'), digits(4 * n + 1, '#');
    EncodeLetters(CodecLevel::Portable, bytes, n, letters.data());
    EncodeDigits(CodecLevel::Portable, bytes, n, digits.data());
    for (CodecLevel level : RunnableCodecLevels()) {
        std::string l(2 * n + 1, '#'), d(4 * n + 1, '#');
        EncodeLetters(level, bytes, n, l.data());
        EncodeDigits(level, bytes, n, d.data());
        if (l != letters || d != digits) std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    // Chunks of up to 256 characters cut the 32- to 128-character vectors anywhere.
    const std::size_t chunk = 1 + data[0];
    const std::size_t capacity = data[1] * std::size_t{4};
    const char* text = reinterpret_cast<const char*>(data + 2);
    const std::size_t length = size - 2;
    CheckDecoder<LetterDecoder>(text, length, chunk, capacity,
                                LettersOneByOne(text, length, capacity));
    CheckDecoder<DigitDecoder>(text, length, chunk, capacity,
                               DigitsOneByOne(text, length, capacity));
    CheckEncoders(data + 2, length);
    return 0;
}
