#pragma once

#include <array>
#include <cstdint>

// The two fixed tables of key preparation. Frozen: key material from another table
// fits no file written with these, so every encrypted file depends on their values.
namespace kelmora::keytables {

inline constexpr int kGroupSize = 113;

// Position (1 to 113) in the old group of the unit that lands at each position of the new group.
inline constexpr std::array<std::uint8_t, kGroupSize> kGroupTable = {
    82, 63,  98,  110, 61,  42,  11,  8,  13,  33, 2,  16, 108, 50, 47, 59,  57,  100, 15,
    49, 78,  43,  73,  112, 45,  26,  89, 107, 93, 21, 69, 71,  4,  62, 44,  95,  64,  55,
    39, 105, 37,  35,  27,  101, 97,  70, 46,  12, 76, 86, 18,  80, 52, 104, 48,  54,  103,
    60, 32,  109, 6,   102, 94,  38,  92, 41,  29, 99, 22, 40,  5,  1,  74,  106, 77,  19,
    68, 53,  75,  84,  90,  23,  111, 24, 36,  91, 51, 81, 3,   56, 66, 20,  14,  79,  28,
    67, 65,  85,  83,  34,  25,  113, 96, 17,  31, 30, 9,  72,  58, 88, 10,  87,  7};

inline constexpr int kBitMapCount = 9;

// Nine bit maps, each eight (bit position, digit) pairs in the order the bits are examined;
// the odd-numbered maps run from the lowest bit up, the even-numbered from the highest down.
inline constexpr std::uint8_t kBitMaps[kBitMapCount][8][2] = {
    {{0, 2}, {1, 3}, {2, 7}, {3, 1}, {4, 5}, {5, 4}, {6, 6}, {7, 0}},
    {{7, 2}, {6, 4}, {5, 3}, {4, 0}, {3, 6}, {2, 7}, {1, 5}, {0, 1}},
    {{0, 2}, {1, 3}, {2, 1}, {3, 5}, {4, 4}, {5, 7}, {6, 0}, {7, 6}},
    {{7, 5}, {6, 3}, {5, 7}, {4, 2}, {3, 6}, {2, 4}, {1, 1}, {0, 0}},
    {{0, 1}, {1, 0}, {2, 7}, {3, 2}, {4, 4}, {5, 5}, {6, 3}, {7, 6}},
    {{7, 0}, {6, 2}, {5, 5}, {4, 6}, {3, 7}, {2, 1}, {1, 4}, {0, 3}},
    {{0, 3}, {1, 4}, {2, 5}, {3, 1}, {4, 2}, {5, 0}, {6, 7}, {7, 6}},
    {{7, 1}, {6, 3}, {5, 2}, {4, 4}, {3, 5}, {2, 7}, {1, 6}, {0, 0}},
    {{0, 0}, {1, 1}, {2, 4}, {3, 5}, {4, 2}, {5, 6}, {6, 3}, {7, 7}},
};

}  // namespace kelmora::keytables
