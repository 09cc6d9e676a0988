// The layers below texts/ hold no sentence for the user: a Cyrillic character in a string
// literal there is a message written in the wrong place. Comments may quote the words.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace kelmora::testing {
namespace {

namespace fs = std::filesystem;

// A Cyrillic letter in UTF-8 starts with the byte 0xD0 or 0xD1.
bool HasCyrillic(const std::string& text) {
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte == 0xD0 || byte == 0xD1) return true;
    }
    return false;
}

// The string and character literals of a C++ source, comments left out; one entry each,
// with its line.
std::vector<std::pair<int, std::string>> Literals(const std::string& source) {
    std::vector<std::pair<int, std::string>> literals;
    int line = 1;
    for (std::size_t i = 0; i < source.size(); ++i) {
        const char c = source[i];
        if (c == '\n') {
            ++line;
        } else if (c == '/' && i + 1 < source.size() && source[i + 1] == '/') {
            while (i < source.size() && source[i] != '\n') ++i;
            ++line;
        } else if (c == '/' && i + 1 < source.size() && source[i + 1] == '*') {
            for (i += 2; i + 1 < source.size() && !(source[i] == '*' && source[i + 1] == '/');
                 ++i) {
                if (source[i] == '\n') ++line;
            }
            ++i;
        } else if (c == '"' || c == '\'') {
            std::string literal;
            for (++i; i < source.size() && source[i] != c; ++i) {
                if (source[i] == '\\' && i + 1 < source.size()) literal += source[i++];
                literal += source[i];
            }
            literals.emplace_back(line, literal);
        }
    }
    return literals;
}

TEST(UserWords, NoneBelowTheTextsFolder) {
    const fs::path root = KELMORA_SOURCE_DIR;
    int files = 0;
    for (const char* layer : {"files", "engine", "fileforms", "cipher"}) {
        for (const auto& entry : fs::recursive_directory_iterator(root / layer)) {
            const fs::path& path = entry.path();
            if (path.extension() != ".cpp" && path.extension() != ".h") continue;
            ++files;
            std::ifstream in(path, std::ios::binary);
            std::stringstream source;
            source << in.rdbuf();
            for (const auto& [line, literal] : Literals(source.str())) {
                EXPECT_FALSE(HasCyrillic(literal))
                    << fs::relative(path, root).generic_string() << ":" << line
                    << ": a user's sentence belongs in texts/: \"" << literal << "\"";
            }
        }
    }
    EXPECT_GT(files, 50) << "the layers were found";
}

}  // namespace
}  // namespace kelmora::testing
