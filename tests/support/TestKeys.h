#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "cipher/KeyMaterial.h"

namespace kelmora::testing {

// Fixed key texts that the tests share, with their prepared material (prepared once).
struct NamedKey {
    const char* name;
    std::u16string text;
};

const std::vector<NamedKey>& FixedKeys();  // one char, Latin, Cyrillic, CJK
const KeyMaterial& PreparedKey(std::string_view name);

// Key material with chosen digits, for tests that steer the walk.
KeyMaterial MaterialFromDigits(std::vector<std::uint8_t> digits, std::int32_t blockCount);

// Reproducible pseudo-random bytes.
std::string PatternBytes(std::size_t n, std::uint32_t seed = 0x9E3779B9u);

}  // namespace kelmora::testing
