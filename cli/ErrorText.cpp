#include "ErrorText.h"

#include <string>

#include "files/Console.h"
#include "files/TextEncoding.h"

namespace kelmora::cli {

void PrintError(std::u16string_view text) {
    PrintError(std::string_view(Utf16ToUtf8(text)));
}

void PrintError(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size() + 1);
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        if (utf8[i] == '\r') {
            if (i + 1 < utf8.size() && utf8[i + 1] == '\n') continue;  // the LF follows
            out += '\n';
        } else {
            out += utf8[i];
        }
    }
    out += '\n';
    WriteAllBytes(kStandardError, out);
}

}  // namespace kelmora::cli
