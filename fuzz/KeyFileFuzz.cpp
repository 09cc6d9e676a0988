// A key file from outside: decoded by its byte-order mark or its bytes, every line break
// made CR LF.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/KeyFileText.h"

using namespace kelmora;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 4096) return 0;
    const std::u16string text =
        DecodeKeyFile(std::string_view(reinterpret_cast<const char*>(data), size));
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool lineBreakPart = text[i] == u'\r' || text[i] == u'\n';
        if (lineBreakPart && !(text[i] == u'\r' ? i + 1 < text.size() && text[i + 1] == u'\n'
                                                : i > 0 && text[i - 1] == u'\r'))
            std::abort();
    }
    return 0;
}
