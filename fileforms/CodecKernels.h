#pragma once

// The vector kernels of the letter and digit codecs, one set for each instruction set. Each
// works whole vectors only and returns how many bytes it encoded or decoded; the caller does
// the rest with the portable code. The decoding kernels start where no byte is half read and
// stop before the first vector that holds a character outside the alphabet.
#include <cstddef>
#include <cstdint>

#if defined(__x86_64__) && defined(__GNUC__)
#define KELMORA_CODEC_X86 1
#else
#define KELMORA_CODEC_X86 0
#endif

namespace kelmora::codec {

#if KELMORA_CODEC_X86
std::size_t EncodeLettersSsse3(const std::uint8_t* bytes, std::size_t n, char* letters);
std::size_t EncodeLettersAvx2(const std::uint8_t* bytes, std::size_t n, char* letters);
std::size_t DecodeLetterRunSsse3(const char* letters, std::size_t len, std::uint8_t* bytes,
                                 std::size_t capacity);
std::size_t DecodeLetterRunAvx2(const char* letters, std::size_t len, std::uint8_t* bytes,
                                std::size_t capacity);

std::size_t EncodeDigitsSsse3(const std::uint8_t* bytes, std::size_t n, char* digits);
std::size_t EncodeDigitsAvx2(const std::uint8_t* bytes, std::size_t n, char* digits);
std::size_t DecodeDigitRunSsse3(const char* digits, std::size_t len, std::uint8_t* bytes,
                                std::size_t capacity);
std::size_t DecodeDigitRunAvx2(const char* digits, std::size_t len, std::uint8_t* bytes,
                               std::size_t capacity);
#endif

}  // namespace kelmora::codec
