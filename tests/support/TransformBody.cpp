/*
 * Runs a buffer through one BodyTransform, front to back.
 */
#include "support/TransformBody.h"

#include <algorithm>

#include "cipher/CipherTransform.h"

namespace kelmora {

void TransformBody(const KeyMaterial& key, std::int32_t& keyIndex, int strength, std::uint8_t* data,
                   std::int64_t length) {
    BodyTransform body(key, keyIndex, strength, length);
    for (std::int64_t at = 0; at < length; at += kDataBlockSize) {
        // Only the last block may be short: 30000 bytes go as 12288, 12288 and 5424.
        body.Block(data + at,
                   static_cast<int>(std::min<std::int64_t>(kDataBlockSize, length - at)));
    }
}

}  // namespace kelmora
