/*
 * Gives tests repeatable inputs: named key texts, run through PrepareKeyMaterial on first request
 * and then kept, material built straight from chosen digits, and byte patterns that depend on size
 * and seed alone.
 */
#include "support/TestKeys.h"

#include <map>
#include <stdexcept>

#include "cipher/CipherTransform.h"
#include "cipher/KeyPreparation.h"

namespace kelmora::testing {

const std::vector<NamedKey>& FixedKeys() {
    static const std::vector<NamedKey> keys = {
        {"one-char", u"Q"},
        {"latin", u"The quick brown fox jumps over the lazy dog"},
        {"cyrillic", u"Съешь же ещё этих мягких французских булок, да выпей чаю"},
        {"cjk", u"龍鳳麟龜鷹鸞"},
    };
    return keys;
}

const KeyMaterial& PreparedKey(std::string_view name) {
    // Map nodes never move, so references already returned stay valid when another key is added.
    static std::map<std::string, KeyMaterial, std::less<>> cache;
    if (auto it = cache.find(name); it != cache.end()) return it->second;
    for (const NamedKey& key : FixedKeys()) {
        if (name == key.name) {
            auto material = PrepareKeyMaterial(key.text);
            if (!material) throw std::logic_error("fixed key gave no material");
            return cache.emplace(std::string(name), std::move(*material)).first->second;
        }
    }
    throw std::logic_error("no such fixed key");
}

KeyMaterial MaterialFromDigits(std::vector<std::uint8_t> digits, std::int32_t blockCount) {
    KeyMaterial material;
    material.KeyDigits.resize(digits.size());
    for (std::size_t i = 0; i < digits.size(); ++i) material.KeyDigits[i] = digits[i];
    material.KeyBlockCount = blockCount;
    // Runs after the digits and count are set, since it gets both only through the material.
    PrepareTransformTables(material);
    return material;
}

std::string PatternBytes(std::size_t n, std::uint32_t seed) {
    std::string bytes(n, '\0');
    // Xorshift would keep a zero state at zero, so seed 0 gives the same bytes as seed 1.
    std::uint32_t x = seed ? seed : 1;
    for (char& b : bytes) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        b = static_cast<char>(x >> 24);
    }
    return bytes;
}

}  // namespace kelmora::testing
