/*
 * Encodes bytes as letters and as digits and decodes them again, checking that nothing is lost and
 * that output stays in its alphabet. A byte takes two letters or four digits, so the tests size
 * the text buffers themselves before an encoder fills them. Whole texts go through the one-shot
 * functions; texts cut into chunks go through decoder objects, which carry a part-read byte from
 * one call to the next and so are made anew for each text. Decoders return the bytes written, and
 * callers add that to their output offset.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fileforms/DigitEncoding.h"
#include "fileforms/LetterEncoding.h"
#include "support/TestKeys.h"

namespace kelmora {
namespace {

std::vector<std::uint8_t> AllByteValues() {
    std::vector<std::uint8_t> bytes(256);
    // The counter is an int because a std::uint8_t would wrap from 255 to 0 and the loop would not
    // end.
    for (int i = 0; i < 256; ++i) bytes[i] = static_cast<std::uint8_t>(i);
    return bytes;
}

TEST(LetterEncoding, EveryByteRoundTripsThroughTwoLetters) {
    const auto bytes = AllByteValues();
    std::string letters(512, '\0');
    EncodeLetters(bytes.data(), bytes.size(), letters.data());
    for (char c : letters) EXPECT_TRUE(c >= 'a' && c <= 'z') << int(c);
    std::vector<std::uint8_t> back(256);
    EXPECT_EQ(DecodeLetters(letters.data(), letters.size(), back.data(), back.size()), 256u);
    EXPECT_EQ(back, bytes);
}

TEST(DigitEncoding, EveryByteRoundTripsThroughFourDigits) {
    const auto bytes = AllByteValues();
    std::string digits(1024, '\0');
    EncodeDigits(bytes.data(), bytes.size(), digits.data());
    for (char c : digits) EXPECT_TRUE(c >= '0' && c <= '9') << int(c);
    std::vector<std::uint8_t> back(256);
    EXPECT_EQ(DecodeDigits(digits.data(), digits.size(), back.data(), back.size()), 256u);
    EXPECT_EQ(back, bytes);
}

// Characters outside the alphabet (an editor's line breaks, say) are passed over, and the
// decoders keep their place across chunk boundaries that split a byte.
TEST(Decoders, PassOverForeignCharactersAndKeepStateAcrossChunks) {
    const std::string plain = testing::PatternBytes(300);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(plain.data());

    std::string letters(600, '\0');
    EncodeLetters(bytes, plain.size(), letters.data());
    std::string digits(1200, '\0');
    EncodeDigits(bytes, plain.size(), digits.data());

    // Periods 7 and 11 share no factor, so the breaks shift against the two-letter and four-digit
    // groups and fall inside as well as between them. At index 66 both insertions follow the same
    // character.
    auto sprinkle = [](const std::string& s) {
        std::string out;
        for (std::size_t i = 0; i < s.size(); ++i) {
            out.push_back(s[i]);
            if (i % 7 == 3) out += "\r\n";
            if (i % 11 == 0) out += "-A ";
        }
        return out;
    };
    const std::string messyLetters = sprinkle(letters);
    const std::string messyDigits = sprinkle(digits);

    // A chunk of 1 splits every encoded byte, 3 and 5 split at changing places, and 100000 takes
    // the whole text in one call.
    for (std::size_t chunk : {1u, 3u, 5u, 64u, 100000u}) {
        SCOPED_TRACE(chunk);
        LetterDecoder letterDecoder;
        DigitDecoder digitDecoder;
        std::vector<std::uint8_t> fromLetters(300), fromDigits(300);
        std::size_t nl = 0, nd = 0;
        for (std::size_t at = 0; at < messyLetters.size(); at += chunk) {
            const std::size_t len = std::min(chunk, messyLetters.size() - at);
            // A chunk may complete no byte at all and return 0, so pointer and remaining room move
            // by nl, not by the chunk length.
            nl += letterDecoder.Decode(messyLetters.data() + at, len, fromLetters.data() + nl,
                                       300 - nl);
        }
        for (std::size_t at = 0; at < messyDigits.size(); at += chunk) {
            const std::size_t len = std::min(chunk, messyDigits.size() - at);
            nd +=
                digitDecoder.Decode(messyDigits.data() + at, len, fromDigits.data() + nd, 300 - nd);
        }
        EXPECT_EQ(nl, 300u);
        EXPECT_EQ(nd, 300u);
        EXPECT_EQ(std::string(fromLetters.begin(), fromLetters.end()), plain);
        EXPECT_EQ(std::string(fromDigits.begin(), fromDigits.end()), plain);
    }
}

TEST(Decoders, NeverWriteBeyondTheirCapacity) {
    // Each text holds 50 bytes, ten times the room given below. Running out of room is no error:
    // the decoder stops and returns 5.
    const std::string letters(100, 'b');
    const std::string digits(200, '8');
    std::uint8_t out[8] = {};
    std::uint8_t guard = 0xA5;
    std::uint8_t* end = out + 5;
    *end = guard;
    EXPECT_EQ(DecodeLetters(letters.data(), letters.size(), out, 5), 5u);
    EXPECT_EQ(DecodeDigits(digits.data(), digits.size(), out, 5), 5u);
    EXPECT_EQ(out[5], guard);
}

}  // namespace
}  // namespace kelmora
