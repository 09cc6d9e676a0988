// The letter and digit codecs at every instruction-set level: the same characters out, the
// same bytes back, whatever the lengths, the places of foreign characters, the chunks the
// input comes in and the capacity of the output. Levels this processor does not run are
// skipped, by name.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "fileforms/DigitEncoding.h"
#include "fileforms/FormTables.h"
#include "fileforms/LetterEncoding.h"
#include "support/TestKeys.h"

namespace kelmora {
namespace {

enum class Codec { Letters, Digits };

const char* CodecName(Codec codec) {
    return codec == Codec::Letters ? "letters" : "digits";
}

std::size_t UnitsPerByte(Codec codec) {
    return codec == Codec::Letters ? 2 : 4;
}

std::string Encode(Codec codec, CodecLevel level, const std::string& plain) {
    std::string text(plain.size() * UnitsPerByte(codec), '\0');
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(plain.data());
    if (codec == Codec::Letters)
        EncodeLetters(level, bytes, plain.size(), text.data());
    else
        EncodeDigits(level, bytes, plain.size(), text.data());
    return text;
}

bool InAlphabet(Codec codec, unsigned char c) {
    if (codec == Codec::Digits) return c >= '0' && c <= '9';
    return c != 0 && std::strchr(formtables::kHighNibbleLetters, c) != nullptr;
}

// One call of a decoder: the characters it is given and the room it has for bytes.
struct Call {
    std::string text;
    std::size_t capacity;
};

// What each call returned, and all the bytes written, in order.
struct Decoded {
    std::vector<std::size_t> counts;
    std::string bytes;
    bool operator==(const Decoded&) const = default;
};

// Each call's characters are followed by characters of the alphabet, so a read past its
// length would show in the bytes.
template <typename Decoder>
Decoded RunCalls(CodecLevel level, const std::vector<Call>& calls, char beyond) {
    Decoder decoder(level);
    Decoded result;
    for (const Call& call : calls) {
        const std::string input = call.text + std::string(256, beyond);
        // A guard byte past the capacity catches a write beyond it.
        std::string room(call.capacity + 1, '\x5A');
        const std::size_t n =
            decoder.Decode(input.data(), call.text.size(),
                           reinterpret_cast<std::uint8_t*>(room.data()), call.capacity);
        EXPECT_EQ(room[call.capacity], '\x5A') << "written past the capacity";
        result.counts.push_back(n);
        result.bytes += room.substr(0, std::min(n, call.capacity));
    }
    return result;
}

Decoded RunCalls(Codec codec, CodecLevel level, const std::vector<Call>& calls) {
    return codec == Codec::Letters ? RunCalls<LetterDecoder>(level, calls, 'b')
                                   : RunCalls<DigitDecoder>(level, calls, '8');
}

// The text cut into chunks of `chunk` characters, each with room for everything.
std::vector<Call> Chunks(const std::string& text, std::size_t chunk) {
    std::vector<Call> calls;
    for (std::size_t at = 0; at < text.size(); at += chunk)
        calls.push_back({text.substr(at, chunk), text.size()});
    return calls;
}

class EveryLevel : public ::testing::TestWithParam<std::tuple<CodecLevel, Codec>> {
  protected:
    void SetUp() override {
        if (RunnableLevel(Level()) != Level())
            GTEST_SKIP() << "this processor does not run " << CodecLevelName(Level());
    }
    CodecLevel Level() const { return std::get<0>(GetParam()); }
    Codec Form() const { return std::get<1>(GetParam()); }

    // What the portable decoder makes of the same calls: the reference for every level.
    Decoded Portable(const std::vector<Call>& calls) const {
        return RunCalls(Form(), CodecLevel::Portable, calls);
    }
    Decoded AtLevel(const std::vector<Call>& calls) const {
        return RunCalls(Form(), Level(), calls);
    }
};

// Every length up to a few vectors, from every start within a vector's alignment, with a
// guard after the end.
TEST_P(EveryLevel, EncodesAsThePortableCodeDoes) {
    const std::string plain = testing::PatternBytes(300 + 31);
    const std::size_t units = UnitsPerByte(Form());
    for (std::size_t start = 0; start < 32; start += 7) {
        for (std::size_t n = 0; n <= 300; ++n) {
            std::string expected(n * units + 1, '#'), got(n * units + 1, '#');
            const auto* bytes = reinterpret_cast<const std::uint8_t*>(plain.data() + start);
            if (Form() == Codec::Letters) {
                EncodeLetters(CodecLevel::Portable, bytes, n, expected.data());
                EncodeLetters(Level(), bytes, n, got.data());
            } else {
                EncodeDigits(CodecLevel::Portable, bytes, n, expected.data());
                EncodeDigits(Level(), bytes, n, got.data());
            }
            ASSERT_EQ(got, expected) << "start " << start << ", " << n << " bytes";
        }
    }
}

// Foreign characters at and around the edges of the 16-, 32-, 64- and 128-character vectors,
// read in chunks that cut the text at every place within those vectors.
TEST_P(EveryLevel, PassesOverForeignCharactersAndKeepsItsPlaceAcrossChunks) {
    const std::string plain = testing::PatternBytes(700, 0x5EED);
    const std::string clean = Encode(Form(), CodecLevel::Portable, plain);
    // Characters of the other form, and those just outside the range of either alphabet.
    const std::string otherForm =
        std::string(Form() == Codec::Letters ? "0189" : "bnaz") + "AZ:/`{";
    struct Case {
        const char* name;
        std::vector<std::size_t> at;  // places in the clean text, each before its insert
        std::string insert;
    };
    const std::vector<Case> cases = {
        {"none", {}, ""},
        {"line break first", {0}, "\n"},
        {"last of a vector", {31, 63, 127}, "\r"},
        {"first after a vector", {32, 64, 128}, "\r\n"},
        {"inside a byte", {1, 2, 3, 33, 67, 130}, " "},
        {"a run longer than a vector", {41}, std::string(300, '\n')},
        {"the other form's characters", {16, 200}, otherForm},
        {"bytes above 0x7F", {5, 90}, "\x80\xE1\xB0\xFF"},
        {"line breaks of an editor",
         {76, 153, 230, 307, 384, 461, 538, 615, 692, 769, 846, 923, 1000},
         "\r\n"},
    };
    for (const Case& c : cases) {
        std::string text = clean;
        for (auto it = c.at.rbegin(); it != c.at.rend(); ++it) {
            if (*it <= text.size()) text.insert(*it, c.insert);
        }
        for (std::size_t chunk : {1u, 2u, 3u, 5u, 15u, 16u, 17u, 31u, 32u, 33u, 63u, 64u, 65u, 127u,
                                  128u, 129u, 4096u, 100000u}) {
            SCOPED_TRACE(std::string(c.name) + ", chunks of " + std::to_string(chunk));
            const Decoded got = AtLevel(Chunks(text, chunk));
            ASSERT_EQ(got.bytes, plain);
            ASSERT_EQ(got, Portable(Chunks(text, chunk)));
        }
    }
}

// Each character that is not in the alphabet, at places all over the first vectors.
TEST_P(EveryLevel, PassesOverEveryForeignCharacterValue) {
    const std::string plain = testing::PatternBytes(80, 0xF00D);
    const std::string clean = Encode(Form(), CodecLevel::Portable, plain);
    for (int value = 0; value < 256; ++value) {
        const auto c = static_cast<unsigned char>(value);
        if (InAlphabet(Form(), c)) continue;
        for (std::size_t at :
             {0u, 1u, 15u, 16u, 30u, 31u, 32u, 33u, 62u, 63u, 64u, 65u, 126u, 127u, 128u, 129u}) {
            std::string text = clean;
            text.insert(at, 1, static_cast<char>(c));
            const Decoded got = AtLevel({{text, plain.size()}});
            ASSERT_EQ(got.bytes, plain) << "character " << value << " at " << at;
        }
    }
}

// Calls whose capacity runs out: the rest of that call's characters is left unread, and the
// next call starts afresh, or with the half byte that a call ended on. Each call here gives
// the first bytes of the plain text.
TEST_P(EveryLevel, StopsAtItsCapacityAndGoesOnWithTheNextCall) {
    const std::string plain = testing::PatternBytes(200, 0xCAFE);
    const std::string text = Encode(Form(), CodecLevel::Portable, plain);
    const std::size_t units = UnitsPerByte(Form());
    const std::string half = text.substr(0, units / 2);  // a byte's first letter or digit pair
    struct Case {
        std::string name;
        std::vector<Call> calls;
        std::vector<std::size_t> counts;
    };
    std::vector<Case> cases;
    for (std::size_t capacity : {0u, 1u, 7u, 8u, 9u, 15u, 16u, 17u, 31u, 32u, 33u, 100u}) {
        cases.push_back({"room for " + std::to_string(capacity) + " bytes",
                         {{text, capacity}, {text, plain.size()}},
                         {capacity, plain.size()}});
    }
    cases.push_back(
        {"a half byte held over a call without room",
         {{text.substr(0, 40 * units) + half, 300}, {text, 0}, {text.substr(units / 2), 300}},
         {40, 0, plain.size()}});
    cases.push_back(
        {"a half byte and foreign characters",
         {{text.substr(0, 33 * units) + half + "\n", 300}, {"\r\n" + text.substr(units / 2), 300}},
         {33, plain.size()}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Decoded got = AtLevel(c.calls);
        ASSERT_EQ(got.counts, c.counts);
        std::string expected;
        for (std::size_t n : c.counts) expected += plain.substr(0, n);
        ASSERT_EQ(got.bytes, expected);
        ASSERT_EQ(got, Portable(c.calls));
    }
}

std::string ParamName(const ::testing::TestParamInfo<EveryLevel::ParamType>& info) {
    return std::string(CodecLevelName(std::get<0>(info.param))) + "_" +
           CodecName(std::get<1>(info.param));
}

INSTANTIATE_TEST_SUITE_P(Codecs, EveryLevel,
                         ::testing::Combine(::testing::Values(CodecLevel::Portable,
                                                              CodecLevel::Ssse3, CodecLevel::Avx2),
                                            ::testing::Values(Codec::Letters, Codec::Digits)),
                         ParamName);

// The vector levels against the portable code on every character pair or digit group.
class EveryVectorLevel : public ::testing::TestWithParam<CodecLevel> {
  protected:
    void SetUp() override {
        if (RunnableLevel(GetParam()) != GetParam())
            GTEST_SKIP() << "this processor does not run " << CodecLevelName(GetParam());
    }
};

// Every group of four digits, those that name no nibble (read as 0) among them, one after
// another and so in every place within a vector.
TEST_P(EveryVectorLevel, ReadsEveryGroupOfDigitsAsThePortableCodeDoes) {
    std::string text;
    for (int group = 0; group < 10000; ++group) {
        const std::string digits = std::to_string(group);
        text += std::string(4 - digits.size(), '0') + digits;
    }
    // Shifted by one, two and three digits, every group also straddles groups of the writer.
    for (std::size_t skip : {0u, 1u, 2u, 3u}) {
        SCOPED_TRACE(skip);
        const std::vector<Call> calls = {{text.substr(skip), 10000}};
        ASSERT_EQ(RunCalls(Codec::Digits, GetParam(), calls),
                  RunCalls(Codec::Digits, CodecLevel::Portable, calls));
    }
}

// All 26 x 26 pairs of lower-case letters: those of the alphabet decode, the others are
// passed over and shift the pairing of what follows.
TEST_P(EveryVectorLevel, ReadsEveryPairOfLettersAsThePortableCodeDoes) {
    std::string text;
    for (char a = 'a'; a <= 'z'; ++a) {
        for (char b = 'a'; b <= 'z'; ++b) text += {a, b};
    }
    const std::vector<Call> calls = {{text, text.size()}};
    ASSERT_EQ(RunCalls(Codec::Letters, GetParam(), calls),
              RunCalls(Codec::Letters, CodecLevel::Portable, calls));
}

INSTANTIATE_TEST_SUITE_P(Codecs, EveryVectorLevel,
                         ::testing::Values(CodecLevel::Ssse3, CodecLevel::Avx2),
                         [](const auto& info) { return std::string(CodecLevelName(info.param)); });

}  // namespace
}  // namespace kelmora
