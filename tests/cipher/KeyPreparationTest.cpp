/*
 * Checks how a key text becomes digits and bit masks, from the stripping of blanks to the tables
 * behind the mixing. ExpectWellFormed holds the layout rules of a prepared key and is applied to
 * the fixed keys and at the edge between one and two key blocks. Other tests take single stages
 * apart, compare whole digit sequences, or pin long keys to stored digests.
 */
#include "cipher/KeyPreparation.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "cipher/KeyTables.h"
#include "support/Sha256.h"
#include "support/TestKeys.h"

namespace kelmora {
namespace {

using testing::FixedKeys;
using testing::PreparedKey;

// The ASSERT macros need a function returning void. A failed one leaves only this helper, and the
// calling test goes on.
void ExpectWellFormed(const KeyMaterial& m) {
    ASSERT_GE(m.KeyBlockCount, 1);
    const std::size_t stride = kKeyBlockStride;
    ASSERT_EQ(m.KeyDigits.size(), stride * static_cast<std::size_t>(m.KeyBlockCount) + 1);
    ASSERT_EQ(m.BitMasks.size(), m.KeyDigits.size());
    for (std::size_t i = 0; i < m.KeyDigits.size(); ++i) {
        ASSERT_LE(m.KeyDigits[i], 7) << "at " << i;
        // The masks mirror the digits entry by entry: digit 3 has the mask 1 << 3 = 8.
        ASSERT_EQ(m.BitMasks[i], 1u << m.KeyDigits[i]) << "at " << i;
    }
    for (std::int32_t k = 0; k < m.KeyBlockCount; ++k) {
        const std::uint8_t* block = m.KeyDigits.data() + stride * static_cast<std::size_t>(k);
        // Each key block holds its digits twice over, so a walk that starts anywhere in the first
        // half can read a full kKeyBlockDigits onwards without wrapping.
        ASSERT_TRUE(std::equal(block, block + kKeyBlockDigits, block + kKeyBlockDigits))
            << "halves of key block " << k;
    }
    const std::size_t last = m.KeyDigits.size() - 1;
    EXPECT_EQ(m.KeyDigits[last], m.KeyDigits[last - 118]);
}

TEST(KeyPreparation, FixedKeysGiveWellFormedMaterial) {
    for (const auto& key : FixedKeys()) {
        SCOPED_TRACE(key.name);
        ExpectWellFormed(PreparedKey(key.name));
    }
    EXPECT_EQ(PreparedKey("latin").KeyBlockCount, 1);
    EXPECT_EQ(PreparedKey("cjk").KeyBlockCount, 2);
}

TEST(KeyPreparation, TextWithoutUsableCharacterIsRefused) {
    // Nothing remains of these once blanks, CR and LF are dropped, and an empty key gives no value
    // instead of a material.
    for (std::u16string text : {u"", u" ", u"\r\n", u"  \r\n \n\r  "}) {
        EXPECT_FALSE(PrepareKeyMaterial(text).has_value());
    }
    // A text of zero code units only yields no digit to build from.
    EXPECT_FALSE(PrepareKeyMaterial(std::u16string(5, u'\0')).has_value());
}

TEST(KeyPreparation, BlanksAndLineBreaksAreNotPartOfTheKey) {
    const auto plain = PrepareKeyMaterial(u"Ключ42");
    const auto spaced = PrepareKeyMaterial(u" Кл юч\r\n4 \n2\r ");
    // A tab is not among the dropped characters: it counts as a key unit and must change the
    // digits.
    const auto tabbed = PrepareKeyMaterial(u"Кл\tюч42");
    ASSERT_TRUE(plain && spaced && tabbed);
    // This form of std::equal reads as many digits from the second key as the first one has, so
    // the sizes must agree. They do: short keys like these stay well under 61440 digits (about
    // 34,000 for this one) and give one block.
    EXPECT_TRUE(
        std::equal(plain->KeyDigits.begin(), plain->KeyDigits.end(), spaced->KeyDigits.begin()));
    EXPECT_FALSE(
        std::equal(plain->KeyDigits.begin(), plain->KeyDigits.end(), tabbed->KeyDigits.begin()));
}

TEST(KeyPreparation, SameTextSameMaterialDifferentTextDifferentMaterial) {
    const auto a1 = PrepareKeyMaterial(u"пароль");
    const auto a2 = PrepareKeyMaterial(u"пароль");
    const auto b = PrepareKeyMaterial(u"пароля");
    ASSERT_TRUE(a1 && a2 && b);
    EXPECT_TRUE(std::equal(a1->KeyDigits.begin(), a1->KeyDigits.end(), a2->KeyDigits.begin()));
    EXPECT_FALSE(std::equal(a1->KeyDigits.begin(), a1->KeyDigits.end(), b->KeyDigits.begin()));
}

// Lengths before and after stretching to groups of 113: short keys repeat to 7910 units,
// longer ones pad with their own first units to the next multiple of 113.
TEST(KeyPreparation, StretchingAndGroupLengths) {
    struct Case {
        std::size_t stripped;
        std::size_t grouped;
    };
    // 7910 is 70 groups of 113. One unit more goes up to 71 x 113 = 8023, which itself stays, and
    // 8024 goes up to 72 x 113 = 8136.
    for (const Case c :
         {Case{1, 7910}, Case{4, 7910}, Case{29, 7910}, Case{30, 7910}, Case{7909, 7910},
          Case{7910, 7910}, Case{7911, 8023}, Case{8023, 8023}, Case{8024, 8136}}) {
        SCOPED_TRACE(c.stripped);
        std::u16string text;
        // The units run from 0x400 to 0x5F3, with no blank or line break among them, so the length
        // built here is already the stripped length.
        for (std::size_t i = 0; i < c.stripped; ++i)
            text.push_back(static_cast<char16_t>(0x400 + i % 500));
        EXPECT_EQ(detail::StretchAndGroup(text).size(), c.grouped);
    }
}

TEST(KeyPreparation, GroupsAreReorderedByTheGroupTableAfterPadding) {
    std::u16string text;
    // Every unit is different, so one in the wrong place cannot match by chance.
    for (std::size_t i = 0; i < 7911; ++i) text.push_back(static_cast<char16_t>(0x1000 + i));
    const std::u16string grouped = detail::StretchAndGroup(text);
    ASSERT_EQ(grouped.size(), 8023u);
    // Padded: the text, then its own first 112 units.
    auto padded = [&text](std::size_t i) {
        return i < text.size() ? text[i] : text[i - text.size()];
    };
    for (std::size_t start = 0; start < grouped.size(); start += 113) {
        for (std::size_t i = 0; i < 113; ++i) {
            // The table counts positions from 1. In the last group, which starts at 7910, position
            // 1 is the text's last unit and position 2 is padding, the text's first unit.
            ASSERT_EQ(grouped[start + i], padded(start + keytables::kGroupTable[i] - 1));
        }
    }
}

// Every bit map holds each bit once, so the digit count H is the number of set bits of the
// grouped sequence. 6070 units of 8 set bits and 1840 of 7 give exactly 61440 digits.
TEST(KeyPreparation, KeyBlockCountFollowsTheDigitCount) {
    struct Case {
        std::size_t eightBitUnits;
        std::int32_t blocks;
    };
    for (const Case c : {Case{6070, 1}, Case{6071, 2}}) {
        SCOPED_TRACE(c.eightBitUnits);
        std::u16string text(c.eightBitUnits, u'\u00FF');
        // The total stays at 7910 units, which need no stretching. Trading one 0x7F for 0xFF
        // therefore adds exactly one digit: 61440 become 61441, one too many for a single block.
        text.append(7910 - c.eightBitUnits, u'\u007F');
        const auto m = PrepareKeyMaterial(text);
        ASSERT_TRUE(m);
        ExpectWellFormed(*m);
        EXPECT_EQ(m->KeyBlockCount, c.blocks);
        if (c.blocks == 2) {
            // The single trailing digit is dropped: the second block copies the first.
            const std::uint8_t* d = m->KeyDigits.data();
            EXPECT_TRUE(std::equal(d, d + kKeyBlockStride, d + kKeyBlockStride));
        }
    }
}

// The mixing rounds read the digits in chunks whose width grows with the digit count (3
// digits below 100,000 digits, 4 below a million, then 5 and 6): long keys of each width
// keep the material they were frozen with.
TEST(KeyPreparation, LongKeysOfEveryChunkWidthAreFrozen) {
    struct Case {
        std::size_t characters;
        std::int32_t blocks;
        const char* digitsSha256;
    };
    // The block counts show how many digits are reached: 3 blocks take more than 122,880, 21 more
    // than 1,228,800 and 166 more than 10,137,600.
    const Case cases[] = {
        {30000, 3, "9d4cf582e87a0c4eb63e9dcb45df57e5b98852a52cba24fe00156a75faf98394"},
        {300000, 21, "24cd58bbdeaec70ba72e3f1b6113be73d4d086813b5785f44cbd7089bf2bffce"},
        {2400000, 166, "fb497e7697c332791e33b0a36af65aa54ecde71eee2120e2fa796084559120c0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.characters);
        std::u16string text;
        std::uint32_t x = 2026;
        for (std::size_t i = 0; i < c.characters; ++i) {
            // Unsigned 32-bit arithmetic wraps alike everywhere, so the text is the same on every
            // platform. The upper bits are used because the low bits of such a generator repeat
            // quickly.
            x = x * 1103515245u + 12345u;
            text.push_back(static_cast<char16_t>(0x0410 + (x >> 16) % 64));
        }
        const auto m = PrepareKeyMaterial(text);
        ASSERT_TRUE(m);
        EXPECT_EQ(m->KeyBlockCount, c.blocks);
        const std::string digits(m->KeyDigits.begin(), m->KeyDigits.end());
        // The digest covers the raw digit values, the doubled halves and the extra last digit
        // included. If it changes, data encrypted with such a key no longer decrypts.
        EXPECT_EQ(testing::Sha256Hex(digits), c.digitsSha256);
    }
}

TEST(KeyPreparation, BitMapsMeetTheirRules) {
    bool ascending = false;
    bool descending = false;
    for (int m = 0; m < keytables::kBitMapCount; ++m) {
        unsigned bits = 0;
        unsigned digits = 0;
        for (const auto& pair : keytables::kBitMaps[m]) {
            bits |= 1u << pair[0];
            digits |= 1u << pair[1];
        }
        // Eight pairs can fill all eight bits only if none occurs twice, so each map is
        // one-to-one.
        EXPECT_EQ(bits, 0xFFu) << "map " << m + 1;
        EXPECT_EQ(digits, 0xFFu) << "map " << m + 1;
        // Only the first and last pair are looked at: some map must run from bit 0 to bit 7, and
        // some other from 7 to 0.
        ascending |= keytables::kBitMaps[m][0][0] == 0 && keytables::kBitMaps[m][7][0] == 7;
        descending |= keytables::kBitMaps[m][0][0] == 7 && keytables::kBitMaps[m][7][0] == 0;
        for (int other = 0; other < m; ++other) {
            EXPECT_NE(std::memcmp(keytables::kBitMaps[m], keytables::kBitMaps[other], 16), 0)
                << "maps " << other + 1 << " and " << m + 1;
        }
    }
    EXPECT_TRUE(ascending && descending);

    unsigned long long seen[2] = {};
    for (std::uint8_t position : keytables::kGroupTable) {
        ASSERT_GE(position, 1);
        ASSERT_LE(position, 113);
        // The range is asserted first, since a position of 0 would shift by a negative count.
        // Position 113 sets bit 48 of the second word, hence the 49 bits expected there.
        seen[(position - 1) / 64] |= 1ull << ((position - 1) % 64);
    }
    EXPECT_EQ(seen[0], ~0ull) << "the group table is a permutation";
    EXPECT_EQ(seen[1], (1ull << 49) - 1);
}

}  // namespace
}  // namespace kelmora
