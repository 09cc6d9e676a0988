#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kelmora::testing {

// SHA-256 of a byte string as 64 lower-case hex digits.
std::string Sha256Hex(std::string_view bytes);

}  // namespace kelmora::testing
