// File systems on POSIX: fsync and syncfs through an open folder, statvfs, statx for mounts.

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#if defined(__linux__)
#include <sys/vfs.h>
#endif

#include <array>
#include <cerrno>
#include <fstream>
#include <string>

#include "FileSystem.h"

#include "FileSeam.h"

namespace kelmora {

namespace {

// The folder itself when `path` is one, otherwise the folder that holds it.
std::filesystem::path FolderAt(const std::filesystem::path& path) {
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) return path;
    const std::filesystem::path parent = path.parent_path();
    return parent.empty() ? std::filesystem::path(".") : parent;
}

std::optional<MountId> MountAt(int fd, const char* name, int flags) {
    struct ::statx st {};
    if (::statx(fd, name, flags | AT_SYMLINK_NOFOLLOW, STATX_MNT_ID, &st) != 0) return std::nullopt;
    MountId id;
    id.device = (std::uint64_t{st.stx_dev_major} << 32) | st.stx_dev_minor;
    if (st.stx_mask & STATX_MNT_ID) id.mount = st.stx_mnt_id;
    return id;
}

}  // namespace

void SyncFolder(const std::filesystem::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0 && (errno == EACCES || errno == EPERM)) {
        // A folder that may be written but not read (a drop box) cannot be opened to sync
        // its entries alone: they reach the medium with everything else.
        ::sync();
        detail::ObserveSync(path);
        return;
    }
    if (fd < 0) throw FileError(FileOp::Sync, path, errno);
    const int synced = ::fsync(fd);
    const int error = errno;
    ::close(fd);
    if (synced != 0) throw FileError(FileOp::Sync, path, error);
    detail::ObserveSync(path);
}

void SyncFileSystemOf(const std::filesystem::path& path) {
    const std::filesystem::path folderPath = FolderAt(path);
    const int fd = ::open(folderPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0 && (errno == EACCES || errno == EPERM)) {
        ::sync();  // a folder that may not be read: every file system, then
        detail::ObserveSync(folderPath);
        return;
    }
    if (fd < 0) throw FileError(FileOp::Sync, folderPath, errno);
    const int synced = ::syncfs(fd);
    const int error = errno;
    ::close(fd);
    if (synced != 0) throw FileError(FileOp::Sync, folderPath, error);
    detail::ObserveSync(folderPath);
}

std::optional<std::int64_t> FreeBytesAt(const std::filesystem::path& path) {
    struct ::statvfs st {};
    if (::statvfs(FolderAt(path).c_str(), &st) != 0) return std::nullopt;
    return static_cast<std::int64_t>(st.f_bavail) * static_cast<std::int64_t>(st.f_frsize);
}

std::optional<bool> DeviceNotRotational(unsigned major, unsigned minor,
                                        const std::filesystem::path& sys) {
    std::error_code ec;
    const std::filesystem::path device = std::filesystem::canonical(
        sys / "dev" / "block" / (std::to_string(major) + ":" + std::to_string(minor)), ec);
    if (ec) return std::nullopt;
    // A partition has no queue of its own: its disk, the folder that holds it, has.
    for (const std::filesystem::path& disk : {device, device.parent_path()}) {
        std::ifstream rotational(disk / "queue" / "rotational");
        int value = -1;
        if (rotational >> value && (value == 0 || value == 1)) return value == 0;
    }
    return std::nullopt;
}

bool OverwriteMayMiss(const std::filesystem::path& path) {
#if defined(__linux__)
    // The file systems whose blocks an overwrite does not reach where they were: copy on
    // write, log-structured, layered, in memory, on another machine, or in user space.
    constexpr std::array<std::uint32_t, 16> kWritesElsewhere = {
        0x9123683E,  // btrfs
        0x2FC12FC1,  // zfs
        0xCA451A4E,  // bcachefs
        0xF2F52010,  // f2fs
        0x00003434,  // nilfs
        0x794C7630,  // overlay
        0x61756673,  // aufs
        0x01021994,  // tmpfs
        0x858458F6,  // ramfs
        0x00006969,  // nfs
        0x0000517B,  // smb
        0xFF534D42,  // cifs
        0xFE534D42,  // smb2
        0x00C36400,  // ceph
        0x65735546,  // fuse
        0x24051905,  // ubifs
    };
    struct ::statfs fs {};
    if (::statfs(FolderAt(path).c_str(), &fs) == 0) {
        const auto type = static_cast<std::uint32_t>(fs.f_type);
        for (const std::uint32_t elsewhere : kWritesElsewhere) {
            if (type == elsewhere) return true;
        }
    }
#endif
    struct ::stat st {};
    if (::stat(FolderAt(path).c_str(), &st) != 0) return false;
    return DeviceNotRotational(major(st.st_dev), minor(st.st_dev)).value_or(false);
}

std::optional<MountId> MountOf(const Folder& folder) {
    return MountAt(folder.Descriptor(), "", AT_EMPTY_PATH);
}

bool IsMountPoint(const std::filesystem::path& path) {
    struct ::statx st {};
    if (::statx(AT_FDCWD, path.c_str(), 0, STATX_BASIC_STATS, &st) != 0) return false;
    return (st.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) != 0 &&
           (st.stx_attributes & STATX_ATTR_MOUNT_ROOT) != 0;
}

std::optional<MountId> MountOf(const Folder& folder, const std::filesystem::path& name) {
    return MountAt(folder.Descriptor(), name.c_str(), 0);
}

}  // namespace kelmora
