#include "cipher/CipherTransform.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "cipher/KeyPreparation.h"
#include "support/TestKeys.h"
#include "support/TransformBody.h"

namespace kelmora {
namespace {

using testing::MaterialFromDigits;
using testing::PatternBytes;
using testing::PreparedKey;

// The walk written out flip by flip, with no batching and no kept masks: the optimised
// transform must agree with it byte for byte and on KeyIndex.
struct ReferenceWalk {
    const KeyMaterial& key;
    std::int32_t PassCount, RepeatCount;
    std::int32_t KeyIndex = 0, IndexLimit = kKeyBlockDigits, BlockCounter = 0;

    void Start() {
        const auto& d = key.KeyDigits;
        KeyIndex = 100 * d[1764] + 10 * d[15392] + d[7468];
        IndexLimit = kKeyBlockDigits;
        BlockCounter = 0;
    }
    std::int32_t Step(std::int32_t p) const {
        const auto& d = key.KeyDigits;
        const std::int32_t s = 100 * d[p] + 10 * d[p + 137] + d[p + 348];
        return s == 0 ? 169 : s;
    }
    void Block(std::uint8_t* data, int n) {
        if (BlockCounter > 0) {
            KeyIndex %= kKeyBlockStride;
            IndexLimit = kKeyBlockDigits;
            BlockCounter = 0;
        }
        for (std::int32_t k = 0; k < key.KeyBlockCount; ++k) {
            for (std::int32_t r = 0; r < RepeatCount; ++r) {
                KeyIndex += Step(KeyIndex);
                if (KeyIndex > IndexLimit) KeyIndex -= kKeyBlockDigits;
                std::int32_t i = KeyIndex;
                for (std::int32_t p = 0; p < PassCount; ++p) {
                    for (int j = 0; j < n; ++j)
                        data[j] ^= static_cast<std::uint8_t>(1u << key.KeyDigits[i + j]);
                    i += n;
                }
            }
            if (key.KeyBlockCount > 1) {
                ++BlockCounter;
                KeyIndex = BlockCounter * kKeyBlockStride;
                IndexLimit = KeyIndex + kKeyBlockDigits;
            }
        }
    }
};

std::string ReferenceBody(const KeyMaterial& key, int strength, std::string body,
                          std::int32_t* endIndex = nullptr, std::int32_t passOverride = 0) {
    const PassCounts counts = StrengthCounts(strength);
    ReferenceWalk walk{key, counts.PassCount, counts.RepeatCount};
    if (body.size() < kDataBlockSize)
        walk.PassCount = static_cast<std::int32_t>(kKeyBlockDigits / body.size());
    if (passOverride) walk.PassCount = passOverride;
    walk.Start();
    auto* data = reinterpret_cast<std::uint8_t*>(body.data());
    for (std::size_t at = 0; at < body.size(); at += kDataBlockSize) {
        walk.Block(data + at,
                   static_cast<int>(std::min<std::size_t>(kDataBlockSize, body.size() - at)));
    }
    if (endIndex) *endIndex = walk.KeyIndex;
    return body;
}

std::string Transformed(const KeyMaterial& key, int strength, std::string body,
                        std::int32_t* endIndex = nullptr) {
    std::int32_t keyIndex = -1;
    TransformBody(key, keyIndex, strength, reinterpret_cast<std::uint8_t*>(body.data()),
                  static_cast<std::int64_t>(body.size()));
    if (endIndex) *endIndex = keyIndex;
    return body;
}

const std::size_t kBodyLengths[] = {1, 2, 6144, 12287, 12288, 12289, 24576, 40000, 100000};

// A key of several key blocks, whose walk goes over each of them for every data block.
const KeyMaterial& SeveralBlockKey() {
    static const KeyMaterial key = [] {
        std::u16string text;
        for (int i = 0; i < 40000; ++i) text += static_cast<char16_t>(u'а' + (i * 7919) % 32);
        return *PrepareKeyMaterial(text);
    }();
    return key;
}

TEST(CipherTransform, AgreesWithTheFlipByFlipWalk) {
    ASSERT_GT(SeveralBlockKey().KeyBlockCount, 2);
    // Short bodies of every kind of width: narrower than a vector, than the folding ring,
    // and not dividing the key block.
    std::vector<std::size_t> lengths(std::begin(kBodyLengths), std::end(kBodyLengths));
    lengths.insert(lengths.end(), {3, 31, 255, 256, 257, 1000, 4097});
    const std::pair<const char*, const KeyMaterial*> keys[] = {
        {"latin", &PreparedKey("latin")},
        {"cjk", &PreparedKey("cjk")},
        {"several blocks", &SeveralBlockKey()},
    };
    for (const auto& [keyName, keyMaterial] : keys) {
        const KeyMaterial& key = *keyMaterial;
        for (std::size_t length : lengths) {
            const std::string plain = PatternBytes(length, static_cast<std::uint32_t>(length));
            for (int strength = 0; strength < kStrengthCount; ++strength) {
                SCOPED_TRACE(::testing::Message()
                             << keyName << " length " << length << " strength " << strength);
                std::int32_t fastEnd = 0, referenceEnd = 0;
                const std::string fast = Transformed(key, strength, plain, &fastEnd);
                ASSERT_TRUE(fast == ReferenceBody(key, strength, plain, &referenceEnd));
                EXPECT_EQ(fastEnd, referenceEnd);
            }
        }
    }
}

TEST(CipherTransform, SecondTransformGivesThePlainBytesBack) {
    for (const char* keyName : {"one-char", "cyrillic", "cjk"}) {
        const KeyMaterial& key = PreparedKey(keyName);
        for (std::size_t length : kBodyLengths) {
            const std::string plain = PatternBytes(length);
            for (int strength = 0; strength < kStrengthCount; ++strength) {
                SCOPED_TRACE(::testing::Message()
                             << keyName << " length " << length << " strength " << strength);
                const std::string encrypted = Transformed(key, strength, plain);
                // Bodies of one or two bytes can come out unchanged (see
                // OneByteBodyGetsAKeyWideMask).
                if (length > 2) {
                    EXPECT_TRUE(encrypted != plain);
                }
                EXPECT_TRUE(Transformed(key, strength, encrypted) == plain);
            }
        }
    }
}

TEST(CipherTransform, PassCountsOfShortAndFullBodies) {
    EXPECT_EQ(ShortPassCount(1), 61440);
    EXPECT_EQ(ShortPassCount(6144), 10);
    EXPECT_EQ(ShortPassCount(12287), 5);
    const KeyMaterial& key = PreparedKey("latin");
    struct Case {
        std::size_t length;
        int strength;
        std::int32_t passes;
    };
    for (const Case c : {Case{12287, 0, 5}, Case{12287, 3, 5}, Case{6144, 0, 10}, Case{6144, 2, 10},
                         Case{12288, 0, 1}, Case{12288, 2, 4}}) {
        SCOPED_TRACE(c.length);
        const std::string plain = PatternBytes(c.length);
        EXPECT_TRUE(Transformed(key, c.strength, plain) ==
                    ReferenceBody(key, c.strength, plain, nullptr, c.passes));
    }
}

TEST(CipherTransform, OtherStrengthOrOtherCutDoesNotDecrypt) {
    const KeyMaterial& key = PreparedKey("cyrillic");
    const std::string plain = PatternBytes(30000);
    const std::string encrypted = Transformed(key, 5, plain);
    for (int strength = 0; strength < 5; ++strength)
        EXPECT_TRUE(Transformed(key, strength, encrypted) != plain);

    // Cut differently: one block of 12288 bytes less at the start moves every later step.
    std::string shifted = encrypted;
    std::int32_t keyIndex = 0;
    BodyTransform body(key, keyIndex, 5, static_cast<std::int64_t>(shifted.size()));
    auto* data = reinterpret_cast<std::uint8_t*>(shifted.data());
    body.Block(data, 10000);
    body.Block(data + 10000, 12288);
    body.Block(data + 22288, 7712);
    EXPECT_TRUE(shifted != plain);
}

// A known property of the walk, kept because the format depends on it: a one-byte body
// gets 61440 passes, one over every digit of the key block, so its flips are the same
// key-wide mask wherever the walk starts; with an even repeat count (strength 4) the two
// repeats cancel and the byte is stored as it is. Two-byte bodies fare alike whenever both
// repeats start on indices of the same parity. The README says so.
TEST(CipherTransform, OneByteBodyGetsAKeyWideMask) {
    const KeyMaterial& key = PreparedKey("latin");
    for (char byte : {'\0', 'A', '\xFF'}) {
        const std::string plain(1, byte);
        EXPECT_TRUE(Transformed(key, 4, plain) == plain);
        EXPECT_TRUE(Transformed(key, 5, plain) == Transformed(key, 0, plain));
    }
    EXPECT_TRUE(Transformed(key, 4, PatternBytes(1000)) != PatternBytes(1000));
}

TEST(CipherTransform, StrengthTable) {
    const PassCounts expected[] = {{1, 1}, {3, 1}, {4, 1}, {5, 1}, {5, 2}, {5, 3}};
    for (int s = 0; s < kStrengthCount; ++s) {
        EXPECT_EQ(StrengthCounts(s).PassCount, expected[s].PassCount);
        EXPECT_EQ(StrengthCounts(s).RepeatCount, expected[s].RepeatCount);
    }
}

// A single-block key of chosen digits steers the step and the limit.
TEST(CipherTransform, StepAndIndexLimit) {
    struct Case {
        std::int32_t from;
        std::uint8_t d0, d137, d348;
        std::int32_t after;
    };
    const Case cases[] = {
        {0, 0, 0, 0, 169},        // a step of 0 becomes 169
        {100, 1, 2, 3, 223},      // 100 x 1 + 10 x 2 + 3
        {60663, 7, 7, 7, 61440},  // landing on the limit stays
        {60664, 7, 7, 7, 1},      // one past it comes back by 61440
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        std::vector<std::uint8_t> digits(kKeyBlockStride + 1, 0);
        digits[c.from] = c.d0;
        digits[c.from + 137] = c.d137;
        digits[c.from + 348] = c.d348;
        const KeyMaterial key = MaterialFromDigits(digits, 1);
        CipherRun run;
        std::int32_t keyIndex = c.from;
        std::uint8_t byte = 0;
        TransformBlock(run, key, keyIndex, &byte, 1);
        EXPECT_EQ(keyIndex, c.after);
        EXPECT_EQ(byte, 1u << digits[c.after]);
    }
}

TEST(CipherTransform, FlipBytesFlipsOneBitPerDigit) {
    std::vector<std::uint8_t> digits = {0, 1, 2, 3, 4, 5, 6, 7, 3};
    const KeyMaterial key = MaterialFromDigits(digits, 1);
    std::uint8_t data[4] = {0x00, 0xFF, 0x10, 0x80};
    EXPECT_EQ(FlipBytes(key, data, 4, 4), 8);
    EXPECT_EQ(data[0], 0x10);
    EXPECT_EQ(data[1], 0xDF);
    EXPECT_EQ(data[2], 0x50);
    EXPECT_EQ(data[3], 0x00);
}

// With several key blocks, every full data block after the first begins its walk at 0,
// so equal data blocks after the first encrypt alike; the first one differs.
TEST(CipherTransform, LaterBlocksOfAMultiBlockKeyGetTheSameFlips) {
    const KeyMaterial& key = PreparedKey("cjk");
    const std::string plain(4 * kDataBlockSize, 'x');
    const std::string encrypted = Transformed(key, 5, plain);
    auto block = [&encrypted](int i) {
        return encrypted.substr(static_cast<std::size_t>(i) * kDataBlockSize, kDataBlockSize);
    };
    EXPECT_TRUE(block(0) != block(1));
    EXPECT_TRUE(block(1) == block(2));
    EXPECT_TRUE(block(2) == block(3));
}

}  // namespace
}  // namespace kelmora
