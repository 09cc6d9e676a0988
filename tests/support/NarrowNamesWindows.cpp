// The tests spell file names as UTF-8 in narrow strings ("Ш Файлы"), as Linux takes them. On
// Windows std::filesystem::path reads a narrow string through the C library's mbrtowc, which
// in the "C" locale takes every byte for a character of its own; for the test executables,
// and only there, a narrow string is UTF-8. The programs themselves never make a path from
// narrow text other than ASCII: the file layer converts from UTF-16 and UTF-8 explicitly.

#if defined(_WIN32)

#include <cerrno>
#include <cstddef>
#include <cwchar>

namespace {

// One character of the BMP from UTF-8: the bytes it took, 0 for NUL, (size_t)-2 for an
// incomplete sequence, (size_t)-1 for an invalid one.
std::size_t DecodeUtf8(wchar_t* out, const char* in, std::size_t n) {
    if (n == 0) return static_cast<std::size_t>(-2);
    const auto* bytes = reinterpret_cast<const unsigned char*>(in);
    const unsigned lead = bytes[0];
    std::size_t length = 0;
    unsigned value = 0;
    if (lead < 0x80) {
        length = 1;
        value = lead;
    } else if (lead >= 0xC2 && lead < 0xE0) {
        length = 2;
        value = lead & 0x1F;
    } else if (lead >= 0xE0 && lead < 0xF0) {
        length = 3;
        value = lead & 0x0F;
    } else {
        return static_cast<std::size_t>(-1);  // a lead byte of no BMP character
    }
    for (std::size_t i = 1; i < length; ++i) {
        if (i >= n) return static_cast<std::size_t>(-2);
        if ((bytes[i] & 0xC0) != 0x80) return static_cast<std::size_t>(-1);
        value = (value << 6) | (bytes[i] & 0x3F);
    }
    if ((length == 3 && value < 0x800) || (value >= 0xD800 && value <= 0xDFFF))
        return static_cast<std::size_t>(-1);
    if (out != nullptr) *out = static_cast<wchar_t>(value);
    return value == 0 ? 0 : length;
}

}  // namespace

extern "C" {

std::size_t mbrtowc(wchar_t* out, const char* in, std::size_t n, std::mbstate_t*) {
    if (in == nullptr) return 0;
    const std::size_t taken = DecodeUtf8(out, in, n);
    if (taken == static_cast<std::size_t>(-1)) errno = EILSEQ;
    return taken;
}

std::size_t mbrlen(const char* in, std::size_t n, std::mbstate_t* state) {
    return mbrtowc(nullptr, in, n, state);
}

std::size_t mbsrtowcs(wchar_t* out, const char** in, std::size_t n, std::mbstate_t* state) {
    std::size_t written = 0;
    const char* at = *in;
    for (; out == nullptr || written < n; ++written) {
        wchar_t c = 0;
        const std::size_t taken = mbrtowc(&c, at, 4, state);
        if (taken == static_cast<std::size_t>(-1) || taken == static_cast<std::size_t>(-2)) {
            errno = EILSEQ;
            return static_cast<std::size_t>(-1);
        }
        if (out != nullptr) out[written] = c;
        if (taken == 0) {
            if (out != nullptr) *in = nullptr;
            return written;
        }
        at += taken;
    }
    *in = at;
    return written;
}

}  // extern "C"

#endif
