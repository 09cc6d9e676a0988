#pragma once

// The programs of this build, for the Windows-only tests that start or read them.

#include <windows.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace kelmora::testing {

// kelmora-cli.exe: the copy beside the test program when there is one (the tests run as an
// ordinary user from a copy that user may reach, the build folder being closed to them), else
// the build's own (KELMORA_CLI_EXE); a build on Linux names it by its host path, which Wine
// reaches through drive Z:.
inline std::filesystem::path BuiltCli() {
    wchar_t self[MAX_PATH];
    const DWORD length = ::GetModuleFileNameW(nullptr, self, MAX_PATH);
    if (length > 0 && length < MAX_PATH) {
        const auto beside = std::filesystem::path(self).parent_path() / L"kelmora-cli.exe";
        std::error_code error;
        if (std::filesystem::is_regular_file(beside, error)) return beside;
    }
    std::string cli = KELMORA_CLI_EXE;
    if (cli.starts_with('/')) cli = "Z:" + cli;
    return std::filesystem::path(cli).make_preferred();
}

}  // namespace kelmora::testing
