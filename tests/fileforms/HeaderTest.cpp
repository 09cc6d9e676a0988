/*
 * Encrypts small sources in memory in the three file forms and checks the header layout, the
 * stored extension and the verdict of decryption. Most tests go through Encrypt and Decrypt, which
 * look up a prepared key by name; they then measure the file, alter it, or read it with another
 * key, strength or form. The others build header blocks and key checks directly. Status comes
 * first in a decrypted image: extension and body are compared only once it is Decrypted.
 */
#include <gtest/gtest.h>

#include <string>

#include "fileforms/FormHeader.h"
#include "fileforms/FormTables.h"
#include "fileforms/HeaderBlock.h"
#include "support/EncryptedImage.h"
#include "support/TestKeys.h"

namespace kelmora {
namespace {

using testing::PatternBytes;
using testing::PreparedKey;

const FileForm kForms[] = {FileForm::Binary, FileForm::Text, FileForm::Digits};

std::string Encrypt(const char* keyName, int strength, FileForm form, std::u16string_view ext,
                    std::string_view body) {
    // Encrypt and Decrypt both start at key index 0. The two sides must agree on it, and it keeps
    // repeated calls independent of each other.
    std::int32_t keyIndex = 0;
    return EncryptImage(PreparedKey(keyName), keyIndex, strength, form, ext, body);
}

DecryptedImage Decrypt(const char* keyName, int strength, FileForm form, std::string_view file) {
    std::int32_t keyIndex = 0;
    return DecryptImage(PreparedKey(keyName), keyIndex, strength, form, file);
}

TEST(FileForms, SizesMarkersAndCharacterSets) {
    struct Case {
        FileForm form;
        std::size_t oneByteSize;
        std::size_t markerAt;
    };
    // The header is a 24-byte block, an 8-character marker and one length unit. The block is
    // encoded like the body, the marker and unit are not: binary 24 + 8 + 1 + 1 = 34, text 48 + 8
    // + 1 + 2 = 59, digits 96 + 8 + 1 + 4 = 109.
    for (const Case c : {Case{FileForm::Binary, 34, 24}, Case{FileForm::Text, 59, 48},
                         Case{FileForm::Digits, 109, 96}}) {
        SCOPED_TRACE(int(c.form));
        const std::string file = Encrypt("latin", 5, c.form, u"doc", "z");
        EXPECT_EQ(file.size(), c.oneByteSize);
        EXPECT_EQ(file.substr(c.markerAt, 8), Marker(c.form));
        const std::string big = Encrypt("latin", 5, c.form, u"doc", PatternBytes(1000));
        EXPECT_EQ(big.size(),
                  static_cast<std::size_t>(HeaderLength(c.form) + 1000 * UnitsPerByte(c.form)));
        for (std::size_t i = 0; i < big.size() && c.form != FileForm::Binary; ++i) {
            const char ch = big[i];
            if (i == c.markerAt + 8) continue;  // the length unit
            const bool inAlphabet =
                c.form == FileForm::Text ? (ch >= 'a' && ch <= 'z') : (ch >= '0' && ch <= '9');
            ASSERT_TRUE(inAlphabet) << i;
        }
    }
    EXPECT_EQ(std::string(kBinaryMarker, 8), "\xDD\x6A\x97\x2C\xF3\x9E\x6D\xA8");
}

TEST(FileForms, ExtensionFieldOfReportDoc) {
    // Seven UTF-16 units, low byte first, fill the 14 bytes; a shorter extension is padded with
    // zeros.
    const ExtensionFieldBytes field = ExtensionField(u"doc");
    const ExtensionFieldBytes expected = {0x64, 0, 0x6F, 0, 0x63, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(field, expected);

    // In the header the field stands reversed, after the key-check block, then whitened.
    const KeyMaterial& key = PreparedKey("latin");
    HeaderBlock block = BuildHeaderBlock(key, u"doc", StrengthCounts(5));
    // Whitening is its own inverse: a second FlipBytes from the same start gives back the plain
    // block.
    FlipBytes(key, block.data(), kHeaderBlockSize, formtables::kWhiteningStart);
    const std::uint8_t reversed[14] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0x63, 0, 0x6F, 0, 0x64};
    // The key check takes the first 10 bytes, and the 14 of the field complete the block of 24.
    EXPECT_TRUE(std::equal(block.begin() + 10, block.end(), reversed));
}

TEST(FileForms, StoredExtensionComesBackInEveryForm) {
    struct Case {
        std::u16string extension;
        std::u16string restored;
    };
    const Case cases[] = {
        {u"doc", u"doc"},
        {u"", u""},
        {u"jpeg", u"jpeg"},
        {u"абвгдеж", u"абвгдеж"},  // exactly 7 units: restored in full
    };
    for (FileForm form : kForms) {
        for (const Case& c : cases) {
            SCOPED_TRACE(::testing::Message() << int(form) << " ext size " << c.extension.size());
            const std::string file = Encrypt("cyrillic", 3, form, c.extension, "some body");
            const DecryptedImage image = Decrypt("cyrillic", 3, form, file);
            ASSERT_EQ(image.Status, ImageStatus::Decrypted);
            EXPECT_EQ(image.Extension, c.restored);
            EXPECT_EQ(std::string(image.Body.begin(), image.Body.end()), "some body");
        }
    }
}

// Eight units and more: the letter and digit forms write a zero length unit and restore no
// extension; the binary form keeps the true length, and its reader takes the 7 stored units.
TEST(FileForms, ExtensionLongerThanSevenUnits) {
    const std::u16string longExt = u"markdown";
    for (FileForm form : kForms) {
        SCOPED_TRACE(int(form));
        const std::string file = Encrypt("latin", 5, form, longExt, "x");
        // The length unit is the last one of the header, at index 32, 56 or 104 by form. The cast
        // keeps values above 127 from turning negative.
        const unsigned char unit = static_cast<unsigned char>(file[HeaderLength(form) - 1]);
        const DecryptedImage image = Decrypt("latin", 5, form, file);
        ASSERT_EQ(image.Status, ImageStatus::Decrypted);
        if (form == FileForm::Binary) {
            EXPECT_EQ(unit, 8);
            EXPECT_EQ(image.Extension, u"markdow");
        } else {
            EXPECT_EQ(unit, 0);
            EXPECT_EQ(image.Extension, u"");
        }
    }
    EXPECT_EQ(ExtensionLengthFromUnit(FileForm::Binary, 255), 255);
    // The binary reader passes a length of 255 on unchanged, so StoredExtension has to limit it to
    // the 7 units that the field holds.
    EXPECT_EQ(StoredExtension(ExtensionField(u"abcdefg"), 255), u"abcdefg");
    // In these two forms a unit may be an ordinary letter or digit that gives no length; it then
    // reads as 0, an empty extension.
    EXPECT_EQ(ExtensionLengthFromUnit(FileForm::Text, 'q'), 0);
    EXPECT_EQ(ExtensionLengthFromUnit(FileForm::Digits, '8'), 0);
}

TEST(FileForms, WrongKeyOrStrengthFailsTheKeyCheck) {
    for (FileForm form : kForms) {
        SCOPED_TRACE(int(form));
        const std::string file = Encrypt("latin", 4, form, u"txt", PatternBytes(20000));
        EXPECT_EQ(Decrypt("latin", 4, form, file).Status, ImageStatus::Decrypted);
        EXPECT_EQ(Decrypt("cyrillic", 4, form, file).Status, ImageStatus::WrongKey);
        EXPECT_EQ(Decrypt("one-char", 4, form, file).Status, ImageStatus::WrongKey);
        // A wrong strength is reported as WrongKey too, since the key check depends on the pass
        // counts as well as on the key.
        for (int other : {0, 1, 2, 3, 5})
            EXPECT_EQ(Decrypt("latin", other, form, file).Status, ImageStatus::WrongKey);
    }
}

// The key check made once per run fits exactly the blocks that the walk of the check finds
// fitting: the stored block of its own key and strength, and none a bit away from it.
TEST(FileForms, KeyCheckMadeOnceAgreesWithTheWalk) {
    for (const char* keyName : {"one-char", "latin", "cjk"}) {
        const KeyMaterial& key = PreparedKey(keyName);
        for (int strength = 0; strength < kStrengthCount; ++strength) {
            SCOPED_TRACE(::testing::Message() << keyName << " strength " << strength);
            const PassCounts counts = StrengthCounts(strength);
            const KeyCheck check(key, counts);
            EXPECT_TRUE(KeyCheckMatches(key, check.Stored(), counts));
            // Both overloads must build the same block, or files would differ by whether the check
            // was made beforehand.
            EXPECT_EQ(BuildHeaderBlock(key, check, u"doc"), BuildHeaderBlock(key, u"doc", counts));
            for (std::size_t bit = 0; bit < 8 * kKeyCheckSize; ++bit) {
                // A fresh copy each round, so exactly one bit differs from the stored block. Bit
                // 13, for instance, is bit 5 of byte 1.
                KeyCheckBytes other = check.Stored();
                other[bit / 8] ^= static_cast<std::uint8_t>(1u << (bit % 8));
                EXPECT_FALSE(check.Fits(other));
                EXPECT_FALSE(KeyCheckMatches(key, other, counts));
            }
        }
    }
}

TEST(FileForms, RecognitionNeedsABodyAndTheMarker) {
    const std::string binary = Encrypt("latin", 5, FileForm::Binary, u"doc", "abc");
    // Size is judged before the marker: this file has 33 + 3 = 36 bytes, fewer than the 59 of the
    // smallest text file, so the answer is TooShort and not OtherForm.
    EXPECT_EQ(Decrypt("latin", 5, FileForm::Text, binary).Status, ImageStatus::TooShort);
    // 33 bytes are a complete binary header with no body.
    EXPECT_EQ(Decrypt("latin", 5, FileForm::Binary, binary.substr(0, 33)).Status,
              ImageStatus::TooShort);
    std::string damaged = binary;
    // Byte 27 lies in the marker, which takes bytes 24 to 31; one changed bit is enough to lose
    // recognition.
    damaged[27] ^= 1;
    EXPECT_EQ(Decrypt("latin", 5, FileForm::Binary, damaged).Status, ImageStatus::OtherForm);
    const std::string text = Encrypt("latin", 5, FileForm::Text, u"doc", std::string(40, 'a'));
    EXPECT_EQ(Decrypt("latin", 5, FileForm::Binary, text).Status, ImageStatus::OtherForm);
}

// Nothing random or time-dependent may enter a file; frozen hashes of encrypted files rest on
// this.
TEST(FileForms, SameSourceSameKeySameFile) {
    for (FileForm form : kForms) {
        EXPECT_EQ(Encrypt("cjk", 5, form, u"bin", PatternBytes(30000)),
                  Encrypt("cjk", 5, form, u"bin", PatternBytes(30000)));
    }
}

TEST(FileForms, StoredExtensionSafety) {
    for (std::u16string ok : {u"doc", u"", u"tar.gz", u"...x", u"ДОК"})
        EXPECT_TRUE(IsSafeStoredExtension(ok));
    // Refused are the two names that mean a folder, both kinds of slash, and an embedded NUL. The
    // explicit length 3 keeps that NUL in the string, which would otherwise end at "a" and pass.
    // Dots are harmless beside other characters, as in "...x".
    for (std::u16string bad :
         {std::u16string(u"."), std::u16string(u".."), std::u16string(u"a/b"),
          std::u16string(u"../x"), std::u16string(u"a\\b"), std::u16string(u"a\0b", 3)}) {
        EXPECT_FALSE(IsSafeStoredExtension(bad));
    }
}

}  // namespace
}  // namespace kelmora
