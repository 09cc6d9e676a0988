/*
 * Checks the constant tables and key offsets behind the file forms, without encrypting anything.
 * The table tests ask whether decoding is unambiguous: a nibble must follow from its letter or its
 * pair of digits alone. The last test takes the longest key-check walk, from the strongest
 * setting, and compares its range with other places in the key block.
 */
#include "fileforms/FormTables.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>

#include "cipher/CipherTransform.h"
#include "cipher/KeyMaterial.h"

namespace kelmora {
namespace {

using namespace formtables;

TEST(FormTables, LetterTablesArrangeTheSameSixteenLetters) {
    const std::string high = kHighNibbleLetters, low = kLowNibbleLetters, lengths = kLengthLetters;
    ASSERT_EQ(high.size(), 16u);
    ASSERT_EQ(low.size(), 16u);
    ASSERT_EQ(lengths.size(), 7u);
    const std::set<char> highSet(high.begin(), high.end()), lowSet(low.begin(), low.end());
    // Sixteen distinct letters mean that no two nibble values share one, so a letter leads back to
    // a single value.
    EXPECT_EQ(highSet.size(), 16u);
    EXPECT_EQ(highSet, lowSet);
    EXPECT_NE(high, low);
    const std::set<char> lengthSet(lengths.begin(), lengths.end());
    EXPECT_EQ(lengthSet.size(), 7u);
    for (char c : lengths) EXPECT_TRUE(highSet.count(c)) << c;
    for (char c : high) EXPECT_TRUE(c >= 'a' && c <= 'z');
}

TEST(FormTables, DigitPairsDecideTheirNibble) {
    for (auto [first, second] : {std::pair{kHighNibbleFirstDigits, kHighNibbleSecondDigits},
                                 std::pair{kLowNibbleFirstDigits, kLowNibbleSecondDigits}}) {
        ASSERT_EQ(std::string(first).size(), 16u);
        ASSERT_EQ(std::string(second).size(), 16u);
        // Ten digits cannot tell sixteen values apart, so a single digit may repeat; only the
        // ordered pair has to be unique.
        std::set<std::pair<char, char>> pairs;
        for (int v = 0; v < 16; ++v) {
            EXPECT_TRUE(first[v] >= '0' && first[v] <= '9');
            EXPECT_TRUE(second[v] >= '0' && second[v] <= '9');
            pairs.insert({first[v], second[v]});
        }
        EXPECT_EQ(pairs.size(), 16u);
    }
}

// The key-check walk stays in the first half of its key block at the largest counts and
// keeps clear of the whitening digits and of the three digits that start the body's walk.
TEST(FormTables, KeyCheckWalkStaysInItsPlace) {
    const PassCounts strongest = StrengthCounts(kStrongestStrength);
    const std::int32_t span = 10 * (strongest.PassCount + kKeyCheckAddend) * strongest.RepeatCount;
    for (std::int32_t start : {kKeyCheckStart, kKeyCheckOffset}) {
        EXPECT_GE(start, 0);
        // The range is half-open: start + span is one past the last digit used, so it may equal
        // the limit.
        EXPECT_LE(start + span, kKeyBlockDigits);
        EXPECT_TRUE(start + span <= kWhiteningStart || start >= kWhiteningStart + 24);
        for (std::int32_t used : {1764, 15392, 7468})
            EXPECT_FALSE(used >= start && used < start + span);
    }
    EXPECT_GE(kKeyCheckAddend, 1);
}

}  // namespace
}  // namespace kelmora
