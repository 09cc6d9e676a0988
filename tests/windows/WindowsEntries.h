#pragma once

// Entries only Windows has: junctions and file attributes, made the way Explorer and
// `mklink /J` make them, for the Windows-only tests.

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <aclapi.h>
#include <windows.h>
#include <winioctl.h>
// winbase.h's names for EFS, which would rename the file commands.
#undef EncryptFile
#undef DecryptFile

#include <cstddef>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace kelmora::testing {

// Makes `link` a junction (a mount-point reparse point) to the folder `target`. Returns an
// empty text when it did, else why the system would not: Wine does not implement
// FSCTL_SET_REPARSE_POINT.
inline std::string MakeJunction(const std::filesystem::path& link,
                                const std::filesystem::path& target) {
    // REPARSE_DATA_BUFFER's mount-point form (ntifs.h, which user mode does not get).
    struct MountPointData {
        DWORD tag;
        WORD dataLength;
        WORD reserved;
        WORD substituteOffset;
        WORD substituteLength;
        WORD printOffset;
        WORD printLength;
        wchar_t names[1024];
    };
    const std::wstring print = std::filesystem::absolute(target).native();
    const std::wstring substitute = L"\\??\\" + print;
    if (substitute.size() + print.size() + 2 > 1024) return "target path too long for a junction";
    if (!::CreateDirectoryW(link.c_str(), nullptr)) return "cannot make the junction's folder";
    MountPointData data{};
    data.tag = IO_REPARSE_TAG_MOUNT_POINT;
    data.substituteLength = static_cast<WORD>(substitute.size() * sizeof(wchar_t));
    data.printOffset = static_cast<WORD>(data.substituteLength + sizeof(wchar_t));
    data.printLength = static_cast<WORD>(print.size() * sizeof(wchar_t));
    std::memcpy(data.names, substitute.c_str(), data.substituteLength);
    std::memcpy(data.names + substitute.size() + 1, print.c_str(), data.printLength);
    const DWORD namesBytes = data.printOffset + data.printLength + sizeof(wchar_t);
    data.dataLength = static_cast<WORD>(4 * sizeof(WORD) + namesBytes);
    const HANDLE folder =
        ::CreateFileW(link.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                      FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    DWORD returned = 0;
    const bool made =
        folder != INVALID_HANDLE_VALUE &&
        ::DeviceIoControl(folder, FSCTL_SET_REPARSE_POINT, &data,
                          offsetof(MountPointData, substituteOffset) + data.dataLength, nullptr, 0,
                          &returned, nullptr);
    const DWORD error = ::GetLastError();
    if (folder != INVALID_HANDLE_VALUE) ::CloseHandle(folder);
    if (made) return {};
    ::RemoveDirectoryW(link.c_str());
    return "this system makes no junctions (FSCTL_SET_REPARSE_POINT fails with error " +
           std::to_string(error) + "; Wine does not implement it)";
}

// Whether the file at `path` has an access list of its own (none inherited from its folder)
// that lets the user this process runs as in, and nobody else: an owner-only partial output.
inline bool OnlyTheOwnerMayOpen(const std::filesystem::path& path) {
    PACL acl = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (::GetNamedSecurityInfoW(path.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr,
                                nullptr, &acl, nullptr, &descriptor) != ERROR_SUCCESS)
        return false;
    SECURITY_DESCRIPTOR_CONTROL control = 0;
    DWORD revision = 0;
    void* ace = nullptr;
    bool ownerOnly =
        acl != nullptr && ::GetSecurityDescriptorControl(descriptor, &control, &revision) &&
        (control & SE_DACL_PROTECTED) != 0 && acl->AceCount == 1 && ::GetAce(acl, 0, &ace) &&
        static_cast<ACE_HEADER*>(ace)->AceType == ACCESS_ALLOWED_ACE_TYPE;
    if (ownerOnly) {
        HANDLE token = nullptr;
        DWORD size = 0;
        ::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token);
        ::GetTokenInformation(token, TokenUser, nullptr, 0, &size);
        std::vector<unsigned char> user(size);
        ownerOnly = size > 0 && ::GetTokenInformation(token, TokenUser, user.data(), size, &size) &&
                    ::EqualSid(&static_cast<ACCESS_ALLOWED_ACE*>(ace)->SidStart,
                               reinterpret_cast<TOKEN_USER*>(user.data())->User.Sid);
        ::CloseHandle(token);
    }
    ::LocalFree(descriptor);
    return ownerOnly;
}

// Whether this system keeps the access list a file is created with: Windows does; Wine hands
// back one made from the file's Unix permissions.
inline bool KeepsAccessLists(const std::filesystem::path& scratch) {
    const std::filesystem::path probe = scratch / "access list probe";
    const HANDLE made = ::CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (made == INVALID_HANDLE_VALUE) return false;
    ::CloseHandle(made);
    EXPLICIT_ACCESS_W access{};
    wchar_t current[] = L"CURRENT_USER";
    ::BuildExplicitAccessWithNameW(&access, current, GENERIC_ALL, SET_ACCESS, NO_INHERITANCE);
    PACL acl = nullptr;
    const bool kept =
        ::SetEntriesInAclW(1, &access, nullptr, &acl) == ERROR_SUCCESS &&
        ::SetNamedSecurityInfoW(const_cast<wchar_t*>(probe.c_str()), SE_FILE_OBJECT,
                                DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION,
                                nullptr, nullptr, acl, nullptr) == ERROR_SUCCESS &&
        OnlyTheOwnerMayOpen(probe);
    ::LocalFree(acl);
    ::DeleteFileW(probe.c_str());
    return kept;
}

inline bool AddAttributes(const std::filesystem::path& path, DWORD attributes) {
    const DWORD now = ::GetFileAttributesW(path.c_str());
    return now != INVALID_FILE_ATTRIBUTES &&
           ::SetFileAttributesW(path.c_str(), (now & ~FILE_ATTRIBUTE_NORMAL) | attributes);
}

inline void ClearAttributes(const std::filesystem::path& path) {
    ::SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
}

// Clears the attributes of everything below `root`, which would keep it from being removed.
inline void ClearAttributesBelow(const std::filesystem::path& root) {
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(root, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
        ClearAttributes(it->path());
}

// Whether the read-only attribute stops a writer here: Windows and Wine as an ordinary user
// refuse to open such a file for writing; Wine run as root does not.
inline bool ReadOnlyStopsWriters(const std::filesystem::path& scratch) {
    const std::filesystem::path probe = scratch / "read-only probe";
    const HANDLE made = ::CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                      FILE_ATTRIBUTE_READONLY, nullptr);
    if (made == INVALID_HANDLE_VALUE) return false;
    ::CloseHandle(made);
    const HANDLE opened = ::CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                        FILE_ATTRIBUTE_NORMAL, nullptr);
    const bool stopped = opened == INVALID_HANDLE_VALUE;
    if (!stopped) ::CloseHandle(opened);
    ClearAttributes(probe);
    ::DeleteFileW(probe.c_str());
    return stopped;
}

// Whether a rename may replace a read-only file here: Windows refuses, Wine lets it.
inline bool RenameReplacesReadOnly(const std::filesystem::path& scratch) {
    const std::filesystem::path from = scratch / "rename probe", to = scratch / "read-only target";
    for (const auto& file : {from, to}) {
        const HANDLE made = ::CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                          FILE_ATTRIBUTE_NORMAL, nullptr);
        if (made != INVALID_HANDLE_VALUE) ::CloseHandle(made);
    }
    AddAttributes(to, FILE_ATTRIBUTE_READONLY);
    const bool replaced = ::MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING);
    for (const auto& file : {from, to}) {
        ClearAttributes(file);
        ::DeleteFileW(file.c_str());
    }
    return replaced;
}

// Removes the folder `root` (an absolute path) with everything in it, at any depth: the C
// library's calls under std::filesystem take no path past MAX_PATH, not even under Wine. A
// junction is removed itself, never what it leads to.
inline void RemoveWholeTree(const std::filesystem::path& root) {
    const std::wstring whole = L"\\\\?\\" + root.native();
    WIN32_FIND_DATAW found{};
    const HANDLE search = ::FindFirstFileW((whole + L"\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring name = found.cFileName;
            if (name == L"." || name == L"..") continue;
            const std::filesystem::path entry = root / name;
            const std::wstring entryWhole = whole + L"\\" + name;
            ::SetFileAttributesW(entryWhole.c_str(), FILE_ATTRIBUTE_NORMAL);
            if ((found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 &&
                (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
                ::RemoveDirectoryW(entryWhole.c_str());
            else if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
                RemoveWholeTree(entry);
            else
                ::DeleteFileW(entryWhole.c_str());
        } while (::FindNextFileW(search, &found));
        ::FindClose(search);
    }
    ::RemoveDirectoryW(whole.c_str());
}

}  // namespace kelmora::testing
