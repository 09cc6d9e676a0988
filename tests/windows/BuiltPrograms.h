#pragma once

// The programs of this build, for the Windows-only tests that start or read them.

#include <filesystem>
#include <string>

namespace kelmora::testing {

// kelmora-cli.exe, as the build names it (KELMORA_CLI_EXE); a build on Linux names it by its
// host path, which Wine reaches through drive Z:.
inline std::filesystem::path BuiltCli() {
    std::string cli = KELMORA_CLI_EXE;
    if (cli.starts_with('/')) cli = "Z:" + cli;
    return std::filesystem::path(cli).make_preferred();
}

}  // namespace kelmora::testing
