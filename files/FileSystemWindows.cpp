// File systems on Windows: folders flushed through a handle, free space for the caller,
// volumes told apart by their serial numbers.

#if defined(_WIN32)

#include <cwchar>
#include <mutex>
#include <set>
#include <string>
#include <string_view>

#include "FileSeam.h"
#include "FileSystem.h"
#include "WindowsSystem.h"  // windows.h, which winioctl.h needs first

#include <winioctl.h>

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

// A folder opened for a flush, which needs the right to add to it: to add files, or only
// sub-folders (all a user may do in a drive's root, where an output folder may be made).
HANDLE OpenFolderForSync(const std::filesystem::path& path) {
    HANDLE handle = INVALID_HANDLE_VALUE;
    for (const ACCESS_MASK access : {FILE_ADD_FILE, FILE_ADD_SUBDIRECTORY}) {
        handle = ::CreateFileW(SystemPath(path).c_str(), access | SYNCHRONIZE, windows::kShareAll,
                               nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
        if (handle != INVALID_HANDLE_VALUE || ::GetLastError() != ERROR_ACCESS_DENIED) break;
    }
    return handle;
}

// Flushes an open folder; a file system that has nothing to flush for it (or keeps its
// folders on the medium itself) says so with ERROR_INVALID_FUNCTION.
bool Flush(HANDLE handle, DWORD& error) {
    if (::FlushFileBuffers(handle)) return true;
    error = ::GetLastError();
    return error == ERROR_INVALID_FUNCTION;
}

// Folders made and not flushed since, with the folders that hold them, as their whole paths'
// text: flushed one by one where the volume cannot be. A folder flushed by itself leaves the
// set, so that runs that flush their own folders leave nothing in it for the next run to
// flush again. A folder run writes its files through the walk's threads, so they are kept
// under a lock.
struct MadeFolders {
    std::mutex lock;
    std::set<std::wstring> paths;
};
MadeFolders& FoldersMade() {
    static MadeFolders made;
    return made;
}

// The folder that holds `path`: its text up to the last separator, trailing ones left off.
std::filesystem::path HolderOf(const std::filesystem::path& path) {
    const std::filesystem::path whole = std::filesystem::path(SystemPath(path));
    const std::filesystem::path holder = whole.parent_path();
    return holder == whole ? std::filesystem::path() : holder;
}

// Flushes the entries of every folder made since the last sync but `last`, which the caller
// flushes after them. A folder removed meanwhile (the partial tree of a stopped run, deleted
// by its user) has nothing left to flush.
void SyncFoldersMade(const std::filesystem::path& last) {
    std::set<std::wstring> paths;
    {
        MadeFolders& made = FoldersMade();
        const std::lock_guard<std::mutex> held(made.lock);
        paths.swap(made.paths);
    }
    paths.erase(SystemPath(last));
    for (const std::wstring& text : paths) {
        const std::filesystem::path folder(text);
        const OwnedHandle handle(OpenFolderForSync(folder));
        DWORD error = handle.Valid() ? 0 : ::GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) continue;
        if (error == 0 && Flush(handle.Get(), error)) {
            detail::ObserveSync(folder);
            continue;
        }
        windows::ThrowSystem(FileOp::Sync, folder, error);
    }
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
    {
        MadeFolders& made = FoldersMade();
        const std::lock_guard<std::mutex> held(made.lock);
        made.paths.erase(SystemPath(path));
    }
    detail::ObserveSync(path);
}

void SyncFileSystemOf(const std::filesystem::path& path) {
    const std::filesystem::path folderPath = FolderAt(path);
    // The whole volume is flushed where the user may open it ("\\.\C:" needs an
    // administrator, and only a real flush counts). Otherwise the files went to the medium
    // as they were closed (FlushAtClose), and here the entries of the folders made since the
    // last sync and of the ones that hold them are flushed, the folder at `path` last.
    const std::wstring root = VolumeRootOf(folderPath);
    if (root.size() == 3 && root[1] == L':') {
        const std::wstring volume = L"\\\\.\\" + root.substr(0, 2);
        const OwnedHandle handle(::CreateFileW(volume.c_str(), GENERIC_READ | GENERIC_WRITE,
                                               FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                               OPEN_EXISTING, 0, nullptr));
        if (handle.Valid() && ::FlushFileBuffers(handle.Get())) {
            {
                MadeFolders& made = FoldersMade();
                const std::lock_guard<std::mutex> held(made.lock);
                made.paths.clear();
            }
            detail::ObserveSync(folderPath);
            return;
        }
    }
    SyncFoldersMade(folderPath);
    SyncFolder(folderPath);
}

namespace windows {

void NoteFolderMade(const std::filesystem::path& path) {
    MadeFolders& made = FoldersMade();
    const std::lock_guard<std::mutex> held(made.lock);
    made.paths.insert(SystemPath(path));
    if (const std::filesystem::path holder = HolderOf(path); !holder.empty())
        made.paths.insert(holder.native());
}

}  // namespace windows

std::optional<std::int64_t> FreeBytesAt(const std::filesystem::path& path) {
    ULARGE_INTEGER available{};
    if (!::GetDiskFreeSpaceExW(SystemPath(FolderAt(path)).c_str(), &available, nullptr, nullptr))
        return std::nullopt;
    return static_cast<std::int64_t>(available.QuadPart);
}

bool OverwriteMayMiss(const std::filesystem::path& path) {
    const std::wstring root = VolumeRootOf(FolderAt(path));
    if (root.empty()) return false;
    const UINT drive = ::GetDriveTypeW(root.c_str());
    if (drive == DRIVE_REMOTE || drive == DRIVE_RAMDISK) return true;
    wchar_t fileSystem[MAX_PATH + 1] = {};
    if (::GetVolumeInformationW(root.c_str(), nullptr, 0, nullptr, nullptr, nullptr, fileSystem,
                                MAX_PATH + 1) &&
        std::wstring_view(fileSystem) == L"ReFS")
        return true;
    // The seek penalty of the volume's device: none for an SSD. Asked without any access
    // right, which an ordinary user has; a volume mounted in a folder is not asked.
    if (root.size() != 3 || root[1] != L':') return false;
    const std::wstring volume = L"\\\\.\\" + root.substr(0, 2);
    const OwnedHandle handle(::CreateFileW(volume.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                           nullptr, OPEN_EXISTING, 0, nullptr));
    if (!handle.Valid()) return false;
    STORAGE_PROPERTY_QUERY query{};
    query.PropertyId = StorageDeviceSeekPenaltyProperty;
    query.QueryType = PropertyStandardQuery;
    DEVICE_SEEK_PENALTY_DESCRIPTOR penalty{};
    DWORD returned = 0;
    if (!::DeviceIoControl(handle.Get(), IOCTL_STORAGE_QUERY_PROPERTY, &query, sizeof query,
                           &penalty, sizeof penalty, &returned, nullptr) ||
        returned < sizeof penalty)
        return false;
    return !penalty.IncursSeekPenalty;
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
