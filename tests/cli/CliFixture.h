#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "CliProcess.h"
#include "support/TempDir.h"
#include "support/TestKeys.h"

namespace kelmora::testing {

// What every message of kelmora-cli begins with.
#define KELMORA_CLI_MESSAGE "kelmora-cli: "

// The key the tests encrypt with, as UTF-8 bytes.
inline constexpr const char* kKey = "секрет ключа";
inline constexpr const char* kKeyFile = "key.txt";

// A scratch folder with a key file in it; every run checks that standard output stayed
// empty (the key and the texts go nowhere but standard error) and that no progress line
// reached standard error, which is not a terminal here.
class CliTest : public ::testing::Test {
  protected:
    CliTest() { WriteFile(dir / kKeyFile, kKey); }

    CliResult Run(std::vector<std::string> args, std::optional<std::string> input = std::nullopt) {
        CliResult result = RunCli(dir.path(), std::move(args), std::move(input));
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err.find('\r'), std::string::npos) << result.err;
        return result;
    }

    // encrypt/decrypt with the test key from its file.
    CliResult RunKeyed(const char* command, std::vector<std::string> args) {
        args.insert(args.begin(), {command, "--key-file", kKeyFile});
        return Run(std::move(args));
    }

    std::filesystem::path Make(const std::string& name, std::string_view bytes) {
        const auto path = dir / name;
        std::filesystem::create_directories(path.parent_path());
        WriteFile(path, bytes);
        return path;
    }

    // Every regular file below the scratch folder, relative to it.
    std::set<std::string> RegularFiles() const {
        std::set<std::string> files;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.path())) {
            if (entry.is_regular_file())
                files.insert(std::filesystem::relative(entry.path(), dir.path()).string());
        }
        return files;
    }

    TempDir dir;
};

}  // namespace kelmora::testing
