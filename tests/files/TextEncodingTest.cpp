// UTF-8 as key files and names hold it: well-made sequences of every length are read, and
// every ill-made one (overlong, cut short, an encoded surrogate) is told apart and read as
// U+FFFD. UTF-16 as the console and the command line give it on Windows: text with an
// unpaired surrogate is told apart (it has no UTF-8 form), and text read in pieces keeps a
// character above U+FFFF whole wherever a piece ends.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "files/TextEncoding.h"

namespace kelmora {
namespace {

TEST(Utf8Text, WellMadeSequencesAreReadAndIllMadeOnesReplaced) {
    struct Case {
        const char* name;
        std::string bytes;
        bool valid;
        std::u16string text;
    };
    const Case cases[] = {
        {"empty", "", true, u""},
        {"Latin and Cyrillic", "key \xD0\xBA\xD0\xBB\xD1\x8E\xD1\x87", true, u"key ключ"},
        {"the last two-byte form", "\xDF\xBF", true, u"\u07FF"},
        {"three bytes", "\xE2\x82\xAC", true, u"€"},
        {"four bytes", "\xF0\x9F\x94\x91", true, u"\U0001F511"},
        {"overlong two bytes", "a\xC0\xAF.", false, u"a\uFFFD."},
        {"overlong, the highest", "\xC1\xBF", false, u"\uFFFD"},
        {"a two-byte lead at the end", "ab\xD0", false, u"ab\uFFFD"},
        {"a two-byte lead before ASCII", "\xD0z", false, u"\uFFFDz"},
        {"a lead before another lead", "\xD0\xD0\xBA", false, u"\uFFFDк"},
        {"a lone continuation", "\x80", false, u"\uFFFD"},
        {"an encoded surrogate", "\xED\xA0\x80", false, u"\uFFFD"},
        {"three bytes cut short", "\xE2\x82", false, u"\uFFFD"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsValidUtf8(c.bytes), c.valid) << c.name;
        EXPECT_TRUE(Utf8ToUtf16(c.bytes) == c.text) << c.name;
    }
}

TEST(Utf16Text, OnlyTextWithoutAnUnpairedSurrogateIsValid) {
    struct Case {
        const char* name;
        std::u16string text;
        bool valid;
    };
    const Case cases[] = {
        {"empty", u"", true},
        {"Cyrillic", u"ключ", true},
        {"a pair", u"a\U0001F511b", true},
        {"pairs side by side", u"\U0001F511\U00010348", true},
        {"a high surrogate at the end", u"ab\xD83D", false},
        {"a high surrogate before a dot", u"a\xD800.txt", false},
        {"a low surrogate alone", u"a\xDC00", false},
        {"a pair the wrong way round", u"\xDD11\xD83D", false},
        {"two high surrogates, one low", u"\xD83D\xD83D\xDD11", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsValidUtf16(c.text), c.valid) << c.name;
    }
}

// Whatever the point where one read ends and the next begins, the pieces give what the
// whole text gives; a piece of one unit at a time as well.
TEST(Utf16PieceDecoder, ACharacterSplitBetweenPiecesComesWhole) {
    const std::u16string text = u"кл\U0001F511ч\U00010348\U0001F511!\r\n";
    const std::string whole = Utf16ToUtf8(text);
    ASSERT_EQ(whole.find("\xEF\xBF\xBD"), std::string::npos);
    const std::u16string_view view(text);
    for (std::size_t edge = 0; edge <= text.size(); ++edge) {
        Utf16PieceDecoder decoder;
        std::string joined = decoder.Decode(view.substr(0, edge));
        joined += decoder.Decode(view.substr(edge));
        EXPECT_EQ(joined, whole) << "split at " << edge;
        EXPECT_FALSE(decoder.Holding());
    }
    Utf16PieceDecoder decoder;
    std::string joined;
    for (const char16_t unit : text) joined += decoder.Decode(std::u16string_view(&unit, 1));
    EXPECT_EQ(joined, whole);
}

// A half that the next piece does not complete is not made into another character: it
// becomes U+FFFD, as an unpaired surrogate does in one piece.
TEST(Utf16PieceDecoder, AHalfThatStaysAloneIsReplaced) {
    struct Case {
        const char* name;
        std::u16string first, second;
        bool heldBetween;
        std::string out;
    };
    const Case cases[] = {
        {"a high half, then a letter", u"a\xD83D", u"b", true,
         "a\xEF\xBF\xBD"
         "b"},
        {"a high half, then another pair", u"\xD83D", u"\U0001F511", true,
         "\xEF\xBF\xBD\xF0\x9F\x94\x91"},
        {"a low half opens a piece", u"a", u"\xDD11z", false, "a\xEF\xBF\xBDz"},
    };
    for (const Case& c : cases) {
        Utf16PieceDecoder decoder;
        std::string out = decoder.Decode(c.first);
        EXPECT_EQ(decoder.Holding(), c.heldBetween) << c.name;
        out += decoder.Decode(c.second);
        EXPECT_EQ(out, c.out) << c.name;
        EXPECT_FALSE(decoder.Holding()) << c.name;
    }
}

}  // namespace
}  // namespace kelmora
