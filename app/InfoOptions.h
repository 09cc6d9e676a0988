#pragma once

#include <optional>
#include <string>

namespace kelmora {

// The window program's only arguments: --help and --version print and exit before any
// window (or display) is touched. Every other argument is left to Qt, which takes its own
// (-style, -platform ...); the program takes nothing else.
//
// The text to print on standard output for these arguments; nothing when the window opens.
std::optional<std::string> InfoRequested(int argc, const char* const argv[]);

}  // namespace kelmora
