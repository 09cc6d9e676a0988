// File systems on POSIX: fsync and syncfs through an open folder, statvfs, statx for mounts.

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>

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
