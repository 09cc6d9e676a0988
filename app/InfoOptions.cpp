#include "InfoOptions.h"

#include <string_view>

#ifndef KELMORA_VERSION
#define KELMORA_VERSION "unknown"
#endif

namespace kelmora {

namespace {

constexpr std::string_view kHelp =
    "Использование: kelmora [--help | --version]\n"
    "\n"
    "Окно Kelmora: шифрование и дешифрование файлов и папок одним ключом, надёжное\n"
    "удаление, зашифрованный блокнот. Всё выбирается в окне; те же команды в терминале\n"
    "выполняет kelmora-cli.\n"
    "\n"
    "  -h, --help     эта справка\n"
    "  -V, --version  версия программы\n";

}  // namespace

std::optional<std::string> InfoRequested(int argc, const char* const argv[]) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--") break;
        if (arg == "--help" || arg == "-h") return std::string(kHelp);
        if (arg == "--version" || arg == "-V") return std::string("kelmora " KELMORA_VERSION "\n");
    }
    return std::nullopt;
}

}  // namespace kelmora
