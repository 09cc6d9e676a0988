#pragma once

#include <string_view>

namespace kelmora {

// What `kelmora --help` prints (UTF-8, on standard output): the window program's usage.
inline constexpr std::string_view kWindowUsageText =
    "Использование: kelmora [--help | --version]\n"
    "\n"
    "Окно Kelmora: шифрование и дешифрование файлов и папок одним ключом, надёжное\n"
    "удаление, зашифрованный блокнот. Всё выбирается в окне; те же команды в терминале\n"
    "выполняет kelmora-cli.\n"
    "\n"
    "  -h, --help     эта справка\n"
    "  -V, --version  версия программы\n";

}  // namespace kelmora
