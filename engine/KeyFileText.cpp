#include "KeyFileText.h"

#include "cipher/SecretBytes.h"
#include "files/FileIo.h"
#include "files/TextEncoding.h"

namespace kelmora {

namespace {

bool StartsWith(std::string_view bytes, std::string_view mark) {
    return bytes.substr(0, mark.size()) == mark;
}

std::u16string BigEndianBytesToUtf16(std::string_view bytes) {
    std::u16string out(bytes.size() / 2, u'\0');
    for (std::size_t i = 0; i < out.size(); ++i) {
        out[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * i]) << 8 |
                                       static_cast<unsigned char>(bytes[2 * i + 1]));
    }
    return out;
}

std::u16string WithCrLf(std::u16string_view text) {
    std::u16string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == u'\r') {
            out += u"\r\n";
            if (i + 1 < text.size() && text[i + 1] == u'\n') ++i;
        } else if (text[i] == u'\n') {
            out += u"\r\n";
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

}  // namespace

std::u16string DecodeKeyFile(std::string_view bytes) {
    if (StartsWith(bytes, "\xFF\xFE")) return WithCrLf(LittleEndianBytesToUtf16(bytes.substr(2)));
    if (StartsWith(bytes, "\xFE\xFF")) return WithCrLf(BigEndianBytesToUtf16(bytes.substr(2)));
    if (StartsWith(bytes, "\xEF\xBB\xBF")) return WithCrLf(Utf8ToUtf16(bytes.substr(3)));
    if (IsValidUtf8(bytes)) return WithCrLf(Utf8ToUtf16(bytes));
    return WithCrLf(Cp1251ToUtf16(bytes));
}

std::string EncodeKeyFile(std::u16string_view text) {
    return "\xFF\xFE" + Utf16ToLittleEndianBytes(text);
}

SecretText ReadKeyFile(const std::filesystem::path& path) {
    constexpr std::size_t kChunk = 4096;
    SecretBytes bytes;
    File file = File::OpenRead(path);
    for (;;) {
        const std::size_t got = file.ReadSome(bytes.Extend(kChunk), kChunk);
        bytes.Keep(got, kChunk);
        if (got < kChunk) break;
    }
    file.Close();
    return SecretText(DecodeKeyFile(bytes.view()));
}

}  // namespace kelmora
