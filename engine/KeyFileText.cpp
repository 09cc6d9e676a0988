#include "KeyFileText.h"

#include "SecretText.h"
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

// Every line end as CR LF: a lone CR or LF becomes the pair. Sized once, so that no shorter
// copy of the key is left behind by a buffer that grew.
std::u16string WithCrLf(std::u16string_view text) {
    std::size_t length = text.size();
    for (std::size_t i = 0; i < text.size(); ++i) {
        if ((text[i] == u'\r' && (i + 1 == text.size() || text[i + 1] != u'\n')) ||
            (text[i] == u'\n' && (i == 0 || text[i - 1] != u'\r'))) {
            ++length;
        }
    }
    std::u16string out(length, u'\0');
    char16_t* at = out.data();
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == u'\r' || text[i] == u'\n') {
            *at++ = u'\r';
            *at++ = u'\n';
            if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
        } else {
            *at++ = text[i];
        }
    }
    return out;
}

// The text as the file stores it: UTF-16 with its byte-order mark, UTF-8 with or without
// one, else Windows-1251.
std::u16string StoredText(std::string_view bytes) {
    if (StartsWith(bytes, "\xFF\xFE")) return LittleEndianBytesToUtf16(bytes.substr(2));
    if (StartsWith(bytes, "\xFE\xFF")) return BigEndianBytesToUtf16(bytes.substr(2));
    if (StartsWith(bytes, "\xEF\xBB\xBF")) return Utf8ToUtf16(bytes.substr(3));
    if (IsValidUtf8(bytes)) return Utf8ToUtf16(bytes);
    return Cp1251ToUtf16(bytes);
}

}  // namespace

std::u16string DecodeKeyFile(std::string_view bytes) {
    std::u16string stored = StoredText(bytes);
    std::u16string text = WithCrLf(stored);
    SecretText::Scrub(stored);
    return text;
}

std::string EncodeKeyFile(std::u16string_view text) {
    return "\xFF\xFE" + Utf16ToLittleEndianBytes(text);
}

SecretText ReadKeyFile(const std::filesystem::path& path) {
    constexpr std::size_t kChunk = 4096;
    SecretBytes bytes;
    File file = File::OpenRead(path);
    // Its size now and one chunk more: the last read, which finds the end, moves nothing.
    bytes.Reserve(static_cast<std::size_t>(file.Size()) + kChunk);
    for (;;) {
        const std::size_t got = file.ReadSome(bytes.Extend(kChunk), kChunk);
        bytes.Keep(got, kChunk);
        if (got < kChunk) break;
    }
    file.Close();
    return SecretText(DecodeKeyFile(bytes.view()));
}

}  // namespace kelmora
