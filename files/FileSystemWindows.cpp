// File systems on Windows: folders flushed through a handle, free space for the caller,
// volumes told apart by their serial numbers.

#if defined(_WIN32)

#include <cwchar>
#include <string>

#include "FileSystem.h"
#include "WindowsSystem.h"

namespace kelmora {

using windows::OwnedHandle;
using windows::SystemPath;

namespace {

// The folder itself when `path` is one, otherwise the folder that holds it.
std::filesystem::path FolderAt(const std::filesystem::path& path) {
    if (FolderExists(path)) return path;
    const std::filesystem::path parent = path.parent_path();
    return parent.empty() ? std::filesystem::path(L".") : parent;
}

HANDLE OpenFolderForSync(const std::filesystem::path& path) {
    return ::CreateFileW(SystemPath(path).c_str(), GENERIC_READ | GENERIC_WRITE, windows::kShareAll,
                         nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

// Flushes an open folder or volume; a file system that has nothing to flush for it (or keeps
// its folders on the medium itself) says so with ERROR_INVALID_FUNCTION.
bool Flush(HANDLE handle, DWORD& error) {
    if (::FlushFileBuffers(handle)) return true;
    error = ::GetLastError();
    return error == ERROR_INVALID_FUNCTION;
}

// The root of the volume that holds `path` ("C:\", a mounted folder's path, "\\server\share\").
std::wstring VolumeRootOf(const std::filesystem::path& path) {
    const std::wstring full = SystemPath(std::filesystem::absolute(path));
    std::wstring root(full.size() + 2, L'\0');
    if (!::GetVolumePathNameW(full.c_str(), root.data(), static_cast<DWORD>(root.size())))
        return {};
    root.resize(std::wcslen(root.c_str()));
    return root;
}

std::optional<MountId> MountOfHandle(HANDLE handle) {
    FolderId id;
    if (!windows::IdOfHandle(handle, id)) return std::nullopt;
    MountId mount;
    mount.device = id.device;
    return mount;
}

}  // namespace

void SyncFolder(const std::filesystem::path& path) {
    const OwnedHandle folder(OpenFolderForSync(path));
    if (!folder.Valid()) windows::ThrowSystem(FileOp::Sync, path, ::GetLastError());
    DWORD error = 0;
    if (!Flush(folder.Get(), error)) windows::ThrowSystem(FileOp::Sync, path, error);
    detail::ObserveSync(path);
}

void SyncFileSystemOf(const std::filesystem::path& path) {
    const std::filesystem::path folderPath = FolderAt(path);
    // The whole volume is flushed where the user may open it ("\\.\C:" needs an
    // administrator); otherwise the folder's own entries are.
    const std::wstring root = VolumeRootOf(folderPath);
    if (root.size() == 3 && root[1] == L':') {
        const std::wstring volume = L"\\\\.\\" + root.substr(0, 2);
        const OwnedHandle handle(::CreateFileW(volume.c_str(), GENERIC_READ | GENERIC_WRITE,
                                               FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                               OPEN_EXISTING, 0, nullptr));
        DWORD error = 0;
        if (handle.Valid() && Flush(handle.Get(), error)) {
            detail::ObserveSync(folderPath);
            return;
        }
    }
    SyncFolder(folderPath);
}

std::optional<std::int64_t> FreeBytesAt(const std::filesystem::path& path) {
    ULARGE_INTEGER available{};
    if (!::GetDiskFreeSpaceExW(SystemPath(FolderAt(path)).c_str(), &available, nullptr, nullptr))
        return std::nullopt;
    return static_cast<std::int64_t>(available.QuadPart);
}

std::optional<MountId> MountOf(const Folder& folder) {
    return MountOfHandle(windows::HandleOf(folder.Descriptor()));
}

bool IsMountPoint(const std::filesystem::path& path) {
    std::error_code ec;
    const std::filesystem::path full = std::filesystem::absolute(path, ec);
    if (ec) return false;
    std::wstring text = full.native();
    if (!text.empty() && text.back() != L'\\') text += L'\\';
    const std::wstring root = VolumeRootOf(full);
    return !root.empty() &&
           ::CompareStringOrdinal(root.c_str(), -1, text.c_str(), -1, TRUE) == CSTR_EQUAL;
}

std::optional<MountId> MountOf(const Folder& folder, const std::filesystem::path& name) {
    constexpr ULONG kOpen = 0x00000001;
    constexpr ULONG kForBackup = 0x00004000;
    constexpr ULONG kOpenReparsePoint = 0x00200000;
    DWORD error = 0;
    const OwnedHandle handle(
        windows::OpenInFolder(windows::HandleOf(folder.Descriptor()), name, FILE_READ_ATTRIBUTES,
                              kOpen, kOpenReparsePoint | kForBackup, error, windows::kShareAll));
    if (!handle.Valid()) return std::nullopt;
    return MountOfHandle(handle.Get());
}

}  // namespace kelmora

#endif
