#pragma once

// The Windows side of the file layer: what FileIoWindows.cpp, FolderListingWindows.cpp and
// FileSystemWindows.cpp share. Included by those files only.

#if defined(_WIN32)

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "FileIo.h"

namespace kelmora::windows {

// A File or Folder keeps its HANDLE in the int a descriptor has on POSIX: handles of kernel
// objects fit in 32 bits and are sign-extended back (as 32-bit and 64-bit processes share
// them), so INVALID_HANDLE_VALUE stays -1.
inline HANDLE HandleOf(int fd) {
    return reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(fd));
}
inline int DescriptorOf(HANDLE handle) {
    return static_cast<int>(reinterpret_cast<std::intptr_t>(handle));
}

// Closes a handle unless it was handed on.
class OwnedHandle {
  public:
    explicit OwnedHandle(HANDLE handle = INVALID_HANDLE_VALUE) : handle_(handle) {}
    ~OwnedHandle() {
        if (Valid()) ::CloseHandle(handle_);
    }
    OwnedHandle(const OwnedHandle&) = delete;
    OwnedHandle& operator=(const OwnedHandle&) = delete;

    bool Valid() const { return handle_ != INVALID_HANDLE_VALUE && handle_ != nullptr; }
    HANDLE Get() const { return handle_; }
    int Release() {
        const HANDLE handle = handle_;
        handle_ = INVALID_HANDLE_VALUE;
        return DescriptorOf(handle);
    }

  private:
    HANDLE handle_;
};

// The error number (errno) that callers compare with, for a Windows error code.
int ErrnoOf(DWORD code);
// The system's own words for a Windows error code (FormatMessageW), as UTF-8.
std::string SystemText(DWORD code);
// FileError for a Windows error code: its errno and the system's text.
[[noreturn]] void ThrowSystem(FileOp op, const std::filesystem::path& path, DWORD code);

// A path as the wide-character calls take it: made absolute against the current folder, and
// given the "\\?\" form when that is longer than MAX_PATH, so that it is taken whole (a short
// relative path under a long current folder is a long path too).
std::wstring SystemPath(const std::filesystem::path& path);

// Opens `name`, one entry of the open folder `folder`, relative to that folder (NtCreateFile
// with a root directory): the entry of that very folder, wherever its path leads meanwhile.
// `disposition` and `options` are NtCreateFile's (FILE_OPEN, FILE_CREATE, ...); `share` what
// others may do with it meanwhile; `security` the descriptor of an entry it creates (nothing:
// what the folder hands down). Returns INVALID_HANDLE_VALUE and sets `error` (a Windows error
// code) when it cannot.
HANDLE OpenInFolder(HANDLE folder, const std::filesystem::path& name, ACCESS_MASK access,
                    ULONG disposition, ULONG options, DWORD& error, DWORD share,
                    PSECURITY_DESCRIPTOR security = nullptr);

// Share modes: what others may do with an entry while the program has it open. A file it
// reads, others may read too but neither change nor delete; a file it overwrites is its
// alone; what it only looks at, makes or deletes leaves others all POSIX would leave them.
inline constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
inline constexpr DWORD kShareInput = FILE_SHARE_READ;
inline constexpr DWORD kShareWipeTarget = 0;
// What an entry's attributes make it: a reparse point (a symbolic link, junction or mount
// point) is the link that is never followed.
inline bool IsLinkAttribute(DWORD attributes) {
    return (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}
inline bool IsFolderAttribute(DWORD attributes) {
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 && !IsLinkAttribute(attributes);
}

// Notes a folder the program made at `path`: where the whole volume cannot be flushed (that
// needs an administrator), SyncFileSystemOf flushes each such folder and the one that holds
// it instead, so that their entries reach the medium.
void NoteFolderMade(const std::filesystem::path& path);

// The access a partial output gets (OwnerOnlyWindows.cpp): only the user the program runs as
// may do anything with it, and nothing is inherited from its folder. The descriptor is for a
// file being created, Apply for one that is replaced; throws FileError(Create) with `shown`.
class OwnerOnlySecurity {
  public:
    explicit OwnerOnlySecurity(const std::filesystem::path& shown);
    OwnerOnlySecurity(const OwnerOnlySecurity&) = delete;
    OwnerOnlySecurity& operator=(const OwnerOnlySecurity&) = delete;

    PSECURITY_DESCRIPTOR Descriptor() { return &descriptor_; }
    SECURITY_ATTRIBUTES* Attributes() { return &attributes_; }
    // Puts the owner-only access on an open file (opened with WRITE_DAC).
    void Apply(HANDLE file, const std::filesystem::path& shown);

  private:
    std::vector<unsigned char> user_;  // TOKEN_USER, which holds the user's SID
    std::vector<unsigned char> acl_;
    SECURITY_DESCRIPTOR descriptor_{};
    SECURITY_ATTRIBUTES attributes_{};
};
// Gives an open file (opened with WRITE_DAC) the access its folder hands down in place of
// its own: what a complete output keeps.
void InheritFromFolder(HANDLE file, const std::filesystem::path& shown);

// The identity of an open file or folder: its volume's serial number and its file index.
bool IdOfHandle(HANDLE handle, FolderId& id, DWORD* attributes = nullptr);

}  // namespace kelmora::windows

#endif
