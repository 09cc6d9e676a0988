// Freezes the encrypted bytes: a change to the key preparation, the transform, the tables
// or the layouts that alters any output byte fails here. To rebuild the file after a
// deliberate format change (which breaks every file users have), run this test with
// KELMORA_WRITE_GOLDEN=1.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "cipher/CipherTransform.h"
#include "support/EncryptedImage.h"
#include "support/Sha256.h"
#include "support/TestKeys.h"

namespace kelmora {
namespace {

// 12287, 12288 and 12289 stand just below, at and just above one boundary, where an off-by-one
// would show; 100000 is 8 * 12288 + 1696, so it ends in a partial stretch.
const std::size_t kSourceLengths[] = {1, 12287, 12288, 12289, 100000};

// These names are part of the ids in the golden file; renaming one makes its stored lines
// unfindable.
std::string FormName(FileForm form) {
    return form == FileForm::Binary ? "binary" : form == FileForm::Text ? "text" : "digits";
}

std::map<std::string, std::string> ComputeVectors() {
    std::map<std::string, std::string> vectors;
    for (const auto& key : testing::FixedKeys()) {
        const KeyMaterial& material = testing::PreparedKey(key.name);
        for (std::size_t length : kSourceLengths) {
            // The second argument changes with the length: 0xC0FFEF for 1 byte, for example.
            const std::string source =
                testing::PatternBytes(length, 0xC0FFEEu + static_cast<std::uint32_t>(length));
            for (FileForm form : {FileForm::Binary, FileForm::Text, FileForm::Digits}) {
                for (int strength = 0; strength < kStrengthCount; ++strength) {
                    // Starts at 0 for each file, so a hash does not depend on which files were
                    // encrypted before it.
                    std::int32_t keyIndex = 0;
                    const std::string file =
                        EncryptImage(material, keyIndex, strength, form, u"dat", source);
                    std::ostringstream id;
                    id << key.name << ' ' << length << ' ' << FormName(form) << ' ' << strength;
                    vectors[id.str()] = testing::Sha256Hex(file);
                }
            }
        }
    }
    return vectors;
}

TEST(GoldenVectors, EncryptedBytesAreFrozen) {
    const auto actual = ComputeVectors();
    // Being set is enough, even to an empty value. The skip ends the test here, so a writing run
    // is not reported as a passed comparison.
    if (std::getenv("KELMORA_WRITE_GOLDEN")) {
        std::ofstream out(KELMORA_GOLDEN_FILE);
        out << "# key source-length form strength sha256-of-encrypted-file (extension \"dat\")\n";
        for (const auto& [id, hash] : actual) out << id << ' ' << hash << '\n';
        GTEST_SKIP() << "golden vectors written";
    }

    std::ifstream in(KELMORA_GOLDEN_FILE);
    ASSERT_TRUE(in) << "missing " << KELMORA_GOLDEN_FILE;
    std::map<std::string, std::string> expected;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        // The id has spaces of its own, as in "name 12288 text 0", so the cut is at the last one,
        // before the hash.
        const auto cut = line.rfind(' ');
        expected[line.substr(0, cut)] = line.substr(cut + 1);
    }
    // Catches stale extra lines, which the loop below would not visit. An id absent from the file
    // reads as an empty hash there and fails.
    ASSERT_EQ(expected.size(), actual.size());
    for (const auto& [id, hash] : actual) EXPECT_EQ(expected[id], hash) << id;
}

}  // namespace
}  // namespace kelmora
