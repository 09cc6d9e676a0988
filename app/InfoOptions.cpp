/*
 * Reads the arguments from left to right and lets the first help or version option pick the text;
 * a "--" ends the search, so options after it are ignored.
 */
#include "InfoOptions.h"

#include <string_view>

#include "texts/WindowUsageText.h"

#ifndef KELMORA_VERSION
#define KELMORA_VERSION "unknown"
#endif

namespace kelmora {

std::optional<std::string> InfoRequested(int argc, const char* const argv[]) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--") break;
        if (arg == "--help" || arg == "-h") return std::string(kWindowUsageText);
        if (arg == "--version" || arg == "-V") return std::string("kelmora " KELMORA_VERSION "\n");
    }
    return std::nullopt;
}

}  // namespace kelmora
