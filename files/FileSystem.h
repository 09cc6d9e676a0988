#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

#include "FileIo.h"

namespace kelmora {

// What a file system is and does beyond single files: putting folder entries and whole
// file systems on the medium, free space, and which mount a folder belongs to.

// Forces the entries of the folder at `path` (files created, renamed or removed in it) to
// the medium. Throws FileError(Sync).
void SyncFolder(const std::filesystem::path& path);
// Forces everything written on the file system that holds `path` to the medium.
void SyncFileSystemOf(const std::filesystem::path& path);

// The bytes an unprivileged writer may still use on the file system that holds `path`;
// nothing when the system cannot tell.
std::optional<std::int64_t> FreeBytesAt(const std::filesystem::path& path);

// Whether an overwrite in place may leave the old bytes of the file or folder at `path` on the
// medium: its file system writes changed blocks elsewhere, or keeps them in memory or on
// another machine (btrfs, ZFS, overlay, tmpfs, NFS and their like; on Windows ReFS, a network
// or RAM drive), or its device moves blocks by itself (not rotational: an SSD, a memory
// card). False where neither is known.
bool OverwriteMayMiss(const std::filesystem::path& path);

#if !defined(_WIN32)
// Whether the block device `major`:`minor` is not rotational, as the device tree under `sys`
// tells (a partition's whole disk tells for it); nothing where the tree does not say.
std::optional<bool> DeviceNotRotational(unsigned major, unsigned minor,
                                        const std::filesystem::path& sys = "/sys");
#endif

// Which mount a folder belongs to: a folder whose mount differs from its holder's is a mount
// point (another file system, or a bind mount of the same one).
struct MountId {
    std::uint64_t device = 0;
    std::uint64_t mount = 0;  // the system's mount number where it tells one, else 0
    bool operator==(const MountId&) const = default;
};
std::optional<MountId> MountOf(const Folder& folder);
// True when the folder or file at `path` is the root of a mount: something is mounted on it.
bool IsMountPoint(const std::filesystem::path& path);
// The same for the sub-folder `name` of an open folder, the entry itself (never a link's
// target).
std::optional<MountId> MountOf(const Folder& folder, const std::filesystem::path& name);

}  // namespace kelmora
