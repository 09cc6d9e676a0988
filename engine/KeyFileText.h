#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "SecretText.h"

namespace kelmora {

// A key file's bytes as key text. The byte-order mark decides the encoding (FF FE UTF-16
// little-endian, FE FF big-endian, EF BB BF UTF-8); without one the file is UTF-8 when it
// is valid UTF-8, else Windows-1251. Every line break (CR LF, lone CR, lone LF) becomes CR LF.
std::u16string DecodeKeyFile(std::string_view bytes);

// The key file at `path` as key text: the one reader of the window and the command line.
// Every buffer that held its bytes is zeroed, also when the reading fails (FileError).
SecretText ReadKeyFile(const std::filesystem::path& path);

// What a saved key file holds: the mark FF FE and the key text in UTF-16 little-endian.
std::string EncodeKeyFile(std::u16string_view text);

}  // namespace kelmora
