#pragma once

#include <array>
#include <cstdint>

// Fixed constants of the encrypted file forms. Frozen: every encrypted file depends on them.
namespace kelmora::formtables {

// What the key-check block turns back into under the right key and strength.
inline constexpr std::array<std::uint8_t, 10> kCheckValue = {44, 249, 254, 68, 124,
                                                             47, 6,   84,  95, 44};

// Where the key-check walk starts in key block 0, and in key block k at 122880 k + offset.
inline constexpr std::int32_t kKeyCheckStart = 20011;
inline constexpr std::int32_t kKeyCheckOffset = 31337;
// Passes of the key-check walk per repeat: the strength's pass count plus this.
inline constexpr std::int32_t kKeyCheckAddend = 3;

// The header block is whitened with the key digits from this index on (24 of them).
inline constexpr std::int32_t kWhiteningStart = 13729;

// Letters of the text form for the high and the low nibble (the same 16 letters).
inline constexpr char kHighNibbleLetters[] = "bnjzxsckfvthpoay";
inline constexpr char kLowNibbleLetters[] = "txfjsvyznbpohcka";
// Length letters for extension lengths 1 to 7.
inline constexpr char kLengthLetters[] = "shzbcvp";

// Digit pairs of the digit form: nibble v is the pair (first[v], second[v]) in the high
// position and (third[v], fourth[v]) in the low position.
inline constexpr char kHighNibbleFirstDigits[] = "8176214501282526";
inline constexpr char kHighNibbleSecondDigits[] = "2392351942935083";
inline constexpr char kLowNibbleFirstDigits[] = "4447856370204648";
inline constexpr char kLowNibbleSecondDigits[] = "8637012955361024";

}  // namespace kelmora::formtables
