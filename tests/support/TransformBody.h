#pragma once

#include <cstdint>

#include "cipher/KeyMaterial.h"

namespace kelmora {

// Transforms a whole body held in memory, cut into data blocks of 12288 bytes.
void TransformBody(const KeyMaterial& key, std::int32_t& keyIndex, int strength, std::uint8_t* data,
                   std::int64_t length);

}  // namespace kelmora
