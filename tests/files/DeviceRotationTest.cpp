// Whether a device keeps a block where it was written, as the system's device tree tells it:
// a whole disk has its own queue, a partition goes by its disk's, and a device the tree does
// not describe is not guessed at.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "files/FileSystem.h"
#include "support/TempDir.h"

namespace kelmora::testing {
namespace {

namespace fs = std::filesystem;

#if !defined(_WIN32)
TEST(DeviceRotation, APartitionGoesByItsDiskAndAnUntoldDeviceIsNotGuessed) {
    TempDir sys;
    // A tree laid out as the system's: dev/block/M:N links to the device's own folder.
    const fs::path devices = sys / "devices";
    MakeTree(devices, {{"ssd/queue/rotational", "0\n"},
                       {"ssd/ssd1/partition", "1\n"},
                       {"disk/queue/rotational", "1\n"},
                       {"disk/disk2/partition", "2\n"},
                       {"odd/queue/rotational", "maybe\n"},
                       {"bare/", ""}});
    fs::create_directories(sys / "dev" / "block");
    const struct {
        const char* number;
        const char* device;  // under devices/; nullptr: no link
        std::optional<bool> notRotational;
    } cases[] = {
        {"8:0", "ssd", true},           {"8:1", "ssd/ssd1", true},    {"8:16", "disk", false},
        {"8:18", "disk/disk2", false},  {"9:0", "odd", std::nullopt}, {"9:1", "bare", std::nullopt},
        {"9:2", nullptr, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        if (c.device)
            fs::create_directory_symlink(devices / c.device, sys / "dev" / "block" / c.number);
        const std::string number = c.number;
        const auto colon = number.find(':');
        EXPECT_EQ(DeviceNotRotational(std::stoul(number.substr(0, colon)),
                                      std::stoul(number.substr(colon + 1)), sys.path()),
                  c.notRotational);
    }
}
#endif

// A tmpfs keeps its blocks in memory: an overwrite there promises nothing about the old ones.
TEST(DeviceRotation, AFileSystemInMemoryMayKeepTheOldBytes) {
#if defined(_WIN32)
    GTEST_SKIP() << "no tmpfs on Windows";
#else
    std::error_code ec;
    if (!fs::is_directory("/dev/shm", ec)) GTEST_SKIP() << "no /dev/shm here";
    EXPECT_TRUE(OverwriteMayMiss("/dev/shm"));
#endif
}

}  // namespace
}  // namespace kelmora::testing
