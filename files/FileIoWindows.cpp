// Files and folders on Windows: CreateFileW for paths, NtCreateFile relative to an open folder
// for the entries of a walk, never through a reparse point (a symbolic link, junction or mount
// point) where the walk must not follow one.

#if defined(_WIN32)

#include "WindowsSystem.h"  // windows.h, which winternl.h needs first

#include <winternl.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <optional>
#include <system_error>
#include <utility>
#include <vector>

#include "FileIo.h"
#include "FileNames.h"
#include "FileSeam.h"
#include "SystemFile.h"
#include "TextEncoding.h"

namespace kelmora {

namespace windows {

int ErrnoOf(DWORD code) {
    switch (code) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_DRIVE:
        case ERROR_BAD_NETPATH:
        case ERROR_BAD_NET_NAME:
        case ERROR_BAD_PATHNAME:
            return ENOENT;
        // Another program holds the file in a way that keeps this one out (its share mode or
        // a locked range): the error number of a file in use, which POSIX gives for a
        // program being run that is opened for writing.
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
            return ETXTBSY;
        case ERROR_ACCESS_DENIED:
        case ERROR_DELETE_PENDING:
        case ERROR_CANNOT_MAKE:
        case ERROR_PRIVILEGE_NOT_HELD:
            return EACCES;
        case ERROR_WRITE_PROTECT:
            return EROFS;
        case ERROR_FILE_EXISTS:
        case ERROR_ALREADY_EXISTS:
            return EEXIST;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
            return ENOSPC;
        case ERROR_DIR_NOT_EMPTY:
            return ENOTEMPTY;
        case ERROR_DIRECTORY:
            return ENOTDIR;
        case ERROR_FILENAME_EXCED_RANGE:
        case ERROR_BUFFER_OVERFLOW:
            return ENAMETOOLONG;
        case ERROR_INVALID_NAME:
        case ERROR_INVALID_PARAMETER:
            return EINVAL;
        case ERROR_NOT_ENOUGH_MEMORY:
        case ERROR_OUTOFMEMORY:
            return ENOMEM;
        case ERROR_TOO_MANY_OPEN_FILES:
            return EMFILE;
        case ERROR_NOT_SAME_DEVICE:
            return EXDEV;
        case ERROR_CANT_RESOLVE_FILENAME:
            return ELOOP;
        case ERROR_BROKEN_PIPE:
            return EPIPE;
        case ERROR_FILE_TOO_LARGE:
            return EFBIG;
        default:
            return EIO;
    }
}

std::string SystemText(DWORD code) {
    wchar_t* buffer = nullptr;
    const DWORD length = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::u16string text;
    if (length > 0 && buffer != nullptr) {
        text.assign(reinterpret_cast<const char16_t*>(buffer), length);
    }
    if (buffer != nullptr) ::LocalFree(buffer);
    while (!text.empty() && (text.back() == u'\r' || text.back() == u'\n' || text.back() == u' '))
        text.pop_back();
    if (text.empty()) return "Windows error " + std::to_string(code);
    return Utf16ToUtf8(text);
}

// The Windows error that an error number stands for, where one does.
DWORD CodeOf(int error) {
    switch (error) {
        case ENOENT:
            return ERROR_FILE_NOT_FOUND;
        case EACCES:
            return ERROR_ACCESS_DENIED;
        case ETXTBSY:
            return ERROR_SHARING_VIOLATION;
        case EROFS:
            return ERROR_WRITE_PROTECT;
        case EEXIST:
            return ERROR_FILE_EXISTS;
        case ENOSPC:
            return ERROR_DISK_FULL;
        case ENOTEMPTY:
            return ERROR_DIR_NOT_EMPTY;
        case ENOTDIR:
            return ERROR_DIRECTORY;
        case ENAMETOOLONG:
            return ERROR_FILENAME_EXCED_RANGE;
        case EINVAL:
            return ERROR_INVALID_PARAMETER;
        case ENOMEM:
            return ERROR_NOT_ENOUGH_MEMORY;
        case EMFILE:
            return ERROR_TOO_MANY_OPEN_FILES;
        case EXDEV:
            return ERROR_NOT_SAME_DEVICE;
        case ELOOP:
            return ERROR_CANT_RESOLVE_FILENAME;
        case EPIPE:
            return ERROR_BROKEN_PIPE;
        case EFBIG:
            return ERROR_FILE_TOO_LARGE;
        case EIO:
            return ERROR_IO_DEVICE;
        default:
            return ERROR_SUCCESS;
    }
}

void ThrowSystem(FileOp op, const std::filesystem::path& path, DWORD code) {
    throw FileError(op, path, ErrnoOf(code), SystemText(code));
}

std::wstring SystemPath(const std::filesystem::path& path) {
    const std::wstring& text = path.native();
    if (text.empty() || text.starts_with(L"\\\\?\\")) return text;
    // The full path as the system would make it (the current folder, "." and ".." and the
    // separators resolved), so that its length is the one the system meets.
    const DWORD needed = ::GetFullPathNameW(text.c_str(), 0, nullptr, nullptr);
    if (needed == 0) return text;
    std::wstring full(needed, L'\0');
    const DWORD written = ::GetFullPathNameW(text.c_str(), needed, full.data(), nullptr);
    if (written == 0 || written >= needed) return text;
    full.resize(written);
    // Short enough for every call as it is (CreateDirectoryW's limit is the lowest).
    if (full.size() < MAX_PATH - 12) return full;
    if (full.starts_with(L"\\\\?\\") || full.starts_with(L"\\\\.\\")) return full;
    if (full.starts_with(L"\\\\")) return L"\\\\?\\UNC\\" + full.substr(2);
    return L"\\\\?\\" + full;
}

HANDLE OpenInFolder(HANDLE folder, const std::filesystem::path& name, ACCESS_MASK access,
                    ULONG disposition, ULONG options, DWORD& error, DWORD share,
                    PSECURITY_DESCRIPTOR security) {
    const std::wstring& text = name.native();
    // One entry of the folder: a separator or a name the system cannot take is refused here.
    if (text.empty() || text.size() > 32767 || text.find_first_of(L"\\/") != std::wstring::npos) {
        error = ERROR_INVALID_NAME;
        return INVALID_HANDLE_VALUE;
    }
    // The system below would make "a?b", "name." or "CON" in a folder opened this way, and
    // no Windows program could then open, rename or delete it: such a name is never made.
    const bool makes = disposition != FILE_OPEN && disposition != FILE_OVERWRITE;
    if (makes && !NameWindowsHolds(PathToUtf16(name))) {
        error = ERROR_INVALID_NAME;
        return INVALID_HANDLE_VALUE;
    }
    UNICODE_STRING unicode;
    unicode.Buffer = const_cast<wchar_t*>(text.c_str());
    unicode.Length = static_cast<USHORT>(text.size() * sizeof(wchar_t));
    unicode.MaximumLength = unicode.Length;
    OBJECT_ATTRIBUTES attributes;
    InitializeObjectAttributes(&attributes, &unicode, OBJ_CASE_INSENSITIVE, folder, security);
    IO_STATUS_BLOCK status{};
    HANDLE handle = INVALID_HANDLE_VALUE;
    const NTSTATUS result = ::NtCreateFile(&handle, access | SYNCHRONIZE, &attributes, &status,
                                           nullptr, FILE_ATTRIBUTE_NORMAL, share, disposition,
                                           options | FILE_SYNCHRONOUS_IO_NONALERT, nullptr, 0);
    if (result < 0) {
        error = ::RtlNtStatusToDosError(result);
        return INVALID_HANDLE_VALUE;
    }
    return handle;
}

bool IdOfHandle(HANDLE handle, FolderId& id, DWORD* attributes) {
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(handle, &info)) return false;
    id = {info.dwVolumeSerialNumber,
          (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow};
    if (attributes != nullptr) *attributes = info.dwFileAttributes;
    return true;
}

}  // namespace windows

using windows::HandleOf;
using windows::kShareAll;
using windows::OwnedHandle;
using windows::SystemPath;
using windows::ThrowSystem;

namespace {

// NtCreateFile's options (winternl.h leaves some of them out).
constexpr ULONG kDirectoryFile = 0x00000001;     // FILE_DIRECTORY_FILE
constexpr ULONG kNonDirectoryFile = 0x00000040;  // FILE_NON_DIRECTORY_FILE
constexpr ULONG kSequentialOnly = 0x00000004;    // FILE_SEQUENTIAL_ONLY
constexpr ULONG kForBackup = 0x00004000;         // FILE_OPEN_FOR_BACKUP_INTENT
constexpr ULONG kOpen = 0x00000001;              // FILE_OPEN
constexpr ULONG kOpenIf = 0x00000003;            // FILE_OPEN_IF

// Folders are opened for listing and for opening their entries; files for what a File does
// with them (its size needs the attributes).
constexpr ACCESS_MASK kFolderAccess = FILE_LIST_DIRECTORY | FILE_TRAVERSE | FILE_READ_ATTRIBUTES;
constexpr ACCESS_MASK kReadAccess = GENERIC_READ;
constexpr ACCESS_MASK kWriteAccess = GENERIC_WRITE | FILE_READ_ATTRIBUTES;
// A wipe reads its last pass back where it may; a file that may only be written is
// overwritten still.
constexpr ACCESS_MASK kWipeAccess = kWriteAccess | FILE_READ_DATA;
// An owner-only output also changes its own access list, when it is complete.
constexpr ACCESS_MASK kOwnerOnlyWriteAccess = kWriteAccess | READ_CONTROL | WRITE_DAC;

struct Look {
    DWORD attributes = 0;
    DWORD type = FILE_TYPE_UNKNOWN;
};

Look LookAt(HANDLE handle) {
    Look look;
    FILE_BASIC_INFO basic{};
    if (::GetFileInformationByHandleEx(handle, FileBasicInfo, &basic, sizeof basic))
        look.attributes = basic.FileAttributes;
    look.type = ::GetFileType(handle);
    return look;
}

// A regular file: on a disk, neither a folder nor a reparse point.
bool IsRegular(const Look& look) {
    return look.type == FILE_TYPE_DISK && (look.attributes & FILE_ATTRIBUTE_DIRECTORY) == 0 &&
           !windows::IsLinkAttribute(look.attributes);
}

// Keeps an open handle only for a regular file; `refused` when it is something else.
int KeepRegular(HANDLE handle, FileOp refused, const std::filesystem::path& shown) {
    OwnedHandle owned(handle);
    if (!IsRegular(LookAt(handle))) throw FileError(refused, shown, 0);
    return owned.Release();
}

HANDLE CreateAt(const std::filesystem::path& path, ACCESS_MASK access, DWORD disposition,
                DWORD flags, DWORD& error, DWORD share = kShareAll,
                SECURITY_ATTRIBUTES* security = nullptr) {
    // A name Windows programs cannot hold is never made (see OpenInFolder).
    if (disposition != OPEN_EXISTING && disposition != TRUNCATE_EXISTING && path.has_filename() &&
        !NameWindowsHolds(PathToUtf16(path.filename()))) {
        error = ERROR_INVALID_NAME;
        return INVALID_HANDLE_VALUE;
    }
    const HANDLE handle = ::CreateFileW(SystemPath(path).c_str(), access, share, security,
                                        disposition, flags, nullptr);
    if (handle == INVALID_HANDLE_VALUE) error = ::GetLastError();
    return handle;
}

// The attributes of the entry at `path` itself (a link not followed); false when it is not
// there or cannot be looked at.
bool AttributesAt(const std::filesystem::path& path, DWORD& attributes) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!::GetFileAttributesExW(SystemPath(path).c_str(), GetFileExInfoStandard, &data))
        return false;
    attributes = data.dwFileAttributes;
    return true;
}

void Truncate(HANDLE handle, const std::filesystem::path& shown) {
    FILE_END_OF_FILE_INFO end{};
    if (!::SetFileInformationByHandle(handle, FileEndOfFileInfo, &end, sizeof end))
        ThrowSystem(FileOp::Create, shown, ::GetLastError());
}

// FileDispositionInfoEx and its flags (Windows 10 1607 and later; the headers give them only
// to programs that require that version).
constexpr auto kDispositionInfoEx = static_cast<FILE_INFO_BY_HANDLE_CLASS>(21);
struct DispositionInfoEx {
    DWORD Flags;
};
constexpr DWORD kDispositionDelete = 0x1;
constexpr DWORD kDispositionPosixSemantics = 0x2;
constexpr DWORD kDispositionIgnoreReadOnly = 0x10;  // Windows 10 1809 and later

// Whether an entry's read-only attribute keeps it: Ignored where the command has already
// decided that it goes (a folder wipe's entries and folders; Explorer marks many folders
// read-only for their looks).
enum class ReadOnly { Respected, Ignored };

// Deletes an open entry. With POSIX semantics its name goes at once, even while another
// program (an indexer, an antivirus scanning the file just closed) holds it open, so that
// the folder that held it can go right after; without them it would stay "delete pending"
// until the last handle closes, and the folder's removal would fail. A system or file system
// without them (an older Windows, FAT, a network share) gets the classic disposition.
bool DeleteOpen(HANDLE handle, ReadOnly readOnly, DWORD& error) {
    const DWORD posix = kDispositionDelete | kDispositionPosixSemantics;
    for (const DWORD flags :
         {readOnly == ReadOnly::Ignored ? posix | kDispositionIgnoreReadOnly : posix, posix}) {
        DispositionInfoEx disposition{flags};
        if (::SetFileInformationByHandle(handle, kDispositionInfoEx, &disposition,
                                         sizeof disposition))
            return true;
        error = ::GetLastError();
        // Anything but a disposition this system does not know is the system's answer.
        if (error != ERROR_INVALID_PARAMETER && error != ERROR_NOT_SUPPORTED &&
            error != ERROR_INVALID_FUNCTION)
            return false;
    }
    FILE_DISPOSITION_INFO disposition{};
    disposition.DeleteFile = TRUE;
    if (::SetFileInformationByHandle(handle, FileDispositionInfo, &disposition, sizeof disposition))
        return true;
    error = ::GetLastError();
    return false;
}

// Deletes an open entry and closes it; a real folder is refused as unlink refuses it.
void DeleteEntry(HANDLE handle, const std::filesystem::path& shown, ReadOnly readOnly) {
    OwnedHandle owned(handle);
    const Look look = LookAt(handle);
    if (windows::IsFolderAttribute(look.attributes))
        throw FileError(FileOp::Remove, shown, EISDIR, ErrorReasonText(EISDIR));
    DWORD error = 0;
    if (!DeleteOpen(handle, readOnly, error)) ThrowSystem(FileOp::Remove, shown, error);
}

// The folder that holds the one at `path`: its last part and the separators around it cut
// off. Both separators count, as they do for the system.
std::wstring HolderText(std::wstring path) {
    const auto isSeparator = [](wchar_t c) { return c == L'\\' || c == L'/'; };
    while (path.size() > 1 && isSeparator(path.back())) path.pop_back();
    const auto cut = path.find_last_of(L"\\/");
    if (cut == std::wstring::npos) return {};
    path.resize(cut);
    while (path.size() > 1 && isSeparator(path.back())) path.pop_back();
    if (path.empty()) return std::wstring(1, L'\\');
    if (path.size() == 2 && path[1] == L':') path += L'\\';  // "C:" alone is the current folder
    return path;
}

HANDLE OpenFolderAt(const std::filesystem::path& path, bool followLink, DWORD& error) {
    DWORD flags = FILE_FLAG_BACKUP_SEMANTICS;
    if (!followLink) flags |= FILE_FLAG_OPEN_REPARSE_POINT;
    return CreateAt(path, kFolderAccess, OPEN_EXISTING, flags, error);
}

// An open folder that is a real folder (no link), with its identity.
bool CheckFolder(HANDLE handle, FolderId& id) {
    DWORD attributes = 0;
    return windows::IdOfHandle(handle, id, &attributes) && windows::IsFolderAttribute(attributes);
}

}  // namespace

File File::OpenRead(const std::filesystem::path& path) {
    // A folder is refused before it is opened, as a device is on POSIX.
    DWORD attributes = 0;
    if (AttributesAt(path, attributes) && windows::IsFolderAttribute(attributes))
        throw FileError(FileOp::NotReadable, path, 0);
    DWORD error = 0;
    const HANDLE handle =
        CreateAt(path, kReadAccess, OPEN_EXISTING,
                 FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, error, windows::kShareInput);
    if (handle == INVALID_HANDLE_VALUE) ThrowSystem(FileOp::Open, path, error);
    OwnedHandle owned(handle);
    Look look = LookAt(handle);
    // Reached through a link: what counts is what it led to.
    look.attributes &= ~static_cast<DWORD>(FILE_ATTRIBUTE_REPARSE_POINT);
    if (!IsRegular(look)) throw FileError(FileOp::NotReadable, path, 0);
    return File(owned.Release(), path);
}

File File::OpenListedFile(const std::filesystem::path& path) {
    DWORD attributes = 0;
    if (AttributesAt(path, attributes) &&
        (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0)
        throw FileError(FileOp::NotReadable, path, 0);
    DWORD error = 0;
    const HANDLE handle = CreateAt(path, kReadAccess, OPEN_EXISTING,
                                   FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_SEQUENTIAL_SCAN, error,
                                   windows::kShareInput);
    if (handle == INVALID_HANDLE_VALUE) ThrowSystem(FileOp::Open, path, error);
    return File(KeepRegular(handle, FileOp::NotReadable, path), path);
}

File File::CreateNew(const std::filesystem::path& path, bool ownerOnly) {
    // Owner-only from its first moment: its access comes with its creation.
    std::optional<windows::OwnerOnlySecurity> ownerOnlyAccess;
    if (ownerOnly) ownerOnlyAccess.emplace(path);
    DWORD error = 0;
    const HANDLE handle =
        CreateAt(path, ownerOnly ? kOwnerOnlyWriteAccess : kWriteAccess, CREATE_NEW,
                 FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, error, kShareAll,
                 ownerOnly ? ownerOnlyAccess->Attributes() : nullptr);
    if (handle == INVALID_HANDLE_VALUE) ThrowSystem(FileOp::Create, path, error);
    return File(KeepRegular(handle, FileOp::Create, path), path);
}

File File::CreateOrReplace(const std::filesystem::path& path) {
    // Opened and then cut to nothing: CREATE_ALWAYS refuses a hidden file.
    DWORD error = 0;
    const HANDLE handle = CreateAt(path, kWriteAccess, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, error);
    if (handle == INVALID_HANDLE_VALUE) ThrowSystem(FileOp::Create, path, error);
    OwnedHandle owned(handle);
    Look look = LookAt(handle);
    look.attributes &= ~static_cast<DWORD>(FILE_ATTRIBUTE_REPARSE_POINT);
    if (!IsRegular(look)) throw FileError(FileOp::NotRegular, path, 0);
    Truncate(handle, path);
    return File(owned.Release(), path);
}

File File::OpenForWipe(const std::filesystem::path& path) {
    // Looked at before the open, so that no folder or link is ever opened for writing; the
    // look after the open catches an entry swapped meanwhile.
    DWORD attributes = 0;
    if (!AttributesAt(path, attributes)) ThrowSystem(FileOp::Open, path, ::GetLastError());
    if ((attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0)
        throw FileError(FileOp::NotRegular, path, 0);
    DWORD error = 0;
    HANDLE handle = CreateAt(path, kWipeAccess, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, error,
                             windows::kShareWipeTarget);
    if (handle == INVALID_HANDLE_VALUE && error == ERROR_ACCESS_DENIED) {
        handle = CreateAt(path, kWriteAccess, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, error,
                          windows::kShareWipeTarget);
    }
    if (handle == INVALID_HANDLE_VALUE) ThrowSystem(FileOp::Open, path, error);
    return File(KeepRegular(handle, FileOp::NotRegular, path), path);
}

File File::OpenListedFile(const Folder& folder, const std::filesystem::path& name) {
    std::filesystem::path shown = folder.PathOf(name);
    DWORD error = 0;
    const HANDLE handle = windows::OpenInFolder(HandleOf(folder.Descriptor()), name, kReadAccess,
                                                kOpen, FILE_OPEN_REPARSE_POINT | kSequentialOnly,
                                                error, windows::kShareInput);
    if (handle == INVALID_HANDLE_VALUE) ThrowSystem(FileOp::Open, shown, error);
    const int fd = KeepRegular(handle, FileOp::NotReadable, shown);
    return File(fd, std::move(shown));
}

File File::CreateNew(const Folder& folder, const std::filesystem::path& name, bool ownerOnly) {
    std::filesystem::path shown = folder.PathOf(name);
    std::optional<windows::OwnerOnlySecurity> ownerOnlyAccess;
    if (ownerOnly) ownerOnlyAccess.emplace(shown);
    DWORD error = 0;
    const HANDLE handle = windows::OpenInFolder(
        HandleOf(folder.Descriptor()), name, ownerOnly ? kOwnerOnlyWriteAccess : kWriteAccess,
        FILE_CREATE, kNonDirectoryFile, error, kShareAll,
        ownerOnly ? ownerOnlyAccess->Descriptor() : nullptr);
    if (handle == INVALID_HANDLE_VALUE) ThrowSystem(FileOp::Create, shown, error);
    return File(OwnedHandle(handle).Release(), std::move(shown));
}

File File::CreateOrReplace(const Folder& folder, const std::filesystem::path& name,
                           bool ownerOnly) {
    std::filesystem::path shown = folder.PathOf(name);
    std::optional<windows::OwnerOnlySecurity> ownerOnlyAccess;
    if (ownerOnly) ownerOnlyAccess.emplace(shown);
    DWORD error = 0;
    const HANDLE handle = windows::OpenInFolder(
        HandleOf(folder.Descriptor()), name, ownerOnly ? kOwnerOnlyWriteAccess : kWriteAccess,
        kOpenIf, kNonDirectoryFile | FILE_OPEN_REPARSE_POINT, error, kShareAll,
        ownerOnly ? ownerOnlyAccess->Descriptor() : nullptr);
    if (handle == INVALID_HANDLE_VALUE) ThrowSystem(FileOp::Create, shown, error);
    // A link put in the name's place is refused, as O_NOFOLLOW refuses it.
    OwnedHandle owned(handle);
    if (!IsRegular(LookAt(handle)))
        throw FileError(FileOp::Create, shown, ELOOP, ErrorReasonText(ELOOP));
    // A file it replaces is the owner's alone before its old content goes.
    if (ownerOnly) ownerOnlyAccess->Apply(handle, shown);
    Truncate(handle, shown);
    return File(owned.Release(), std::move(shown));
}

File File::OpenForWipe(const Folder& folder, const std::filesystem::path& name) {
    std::filesystem::path shown = folder.PathOf(name);
    DWORD error = 0;
    HANDLE handle =
        windows::OpenInFolder(HandleOf(folder.Descriptor()), name, kWipeAccess, kOpen,
                              FILE_OPEN_REPARSE_POINT, error, windows::kShareWipeTarget);
    if (handle == INVALID_HANDLE_VALUE && error == ERROR_ACCESS_DENIED) {
        handle = windows::OpenInFolder(HandleOf(folder.Descriptor()), name, kWriteAccess, kOpen,
                                       FILE_OPEN_REPARSE_POINT, error, windows::kShareWipeTarget);
    }
    if (handle == INVALID_HANDLE_VALUE) ThrowSystem(FileOp::Open, shown, error);
    const int fd = KeepRegular(handle, FileOp::NotRegular, shown);
    return File(fd, std::move(shown));
}

std::optional<Folder> Folder::Open(const std::filesystem::path& path) {
    DWORD error = 0;
    OwnedHandle handle(OpenFolderAt(path, /*followLink=*/true, error));
    // The reason in errno, as the POSIX open leaves it, so that a walk can say why.
    if (!handle.Valid()) {
        errno = windows::ErrnoOf(error);
        return std::nullopt;
    }
    FolderId id;
    DWORD attributes = 0;
    if (!windows::IdOfHandle(handle.Get(), id, &attributes)) {
        errno = windows::ErrnoOf(::GetLastError());
        return std::nullopt;
    }
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
        errno = ENOTDIR;
        return std::nullopt;
    }
    return Folder(handle.Release(), path.native(), id);
}

Folder Folder::Make(const std::filesystem::path& path) {
    const std::filesystem::path name = (path.has_filename() ? path : path.parent_path()).filename();
    if (!name.empty() && !NameWindowsHolds(PathToUtf16(name)))
        ThrowSystem(FileOp::MakeFolder, path, ERROR_INVALID_NAME);
    if (!::CreateDirectoryW(SystemPath(path).c_str(), nullptr))
        ThrowSystem(FileOp::MakeFolder, path, ::GetLastError());
    DWORD error = 0;
    OwnedHandle handle(OpenFolderAt(path, /*followLink=*/false, error));
    if (!handle.Valid()) ThrowSystem(FileOp::MakeFolder, path, error);
    FolderId id;
    if (!CheckFolder(handle.Get(), id)) ThrowSystem(FileOp::MakeFolder, path, ::GetLastError());
    windows::NoteFolderMade(path);
    return Folder(handle.Release(), path.native(), id);
}

std::optional<Folder> Folder::OpenSub(const std::filesystem::path& name, const FolderId& id) const {
    DWORD error = 0;
    OwnedHandle handle(windows::OpenInFolder(HandleOf(fd_), name, kFolderAccess, kOpen,
                                             kDirectoryFile | FILE_OPEN_REPARSE_POINT | kForBackup,
                                             error, kShareAll));
    FolderId found;
    if (!handle.Valid() || !CheckFolder(handle.Get(), found) || found != id) return std::nullopt;
    return Folder(handle.Release(), JoinPathText(path_, name), id);
}

std::optional<Folder> Folder::OpenHolder(const FolderId& id) const {
    const std::wstring holder = HolderText(path_);
    if (holder.empty()) return std::nullopt;
    DWORD error = 0;
    OwnedHandle handle(OpenFolderAt(std::filesystem::path(holder), /*followLink=*/true, error));
    FolderId found;
    if (!handle.Valid() || !windows::IdOfHandle(handle.Get(), found) || found != id)
        return std::nullopt;
    return Folder(handle.Release(), holder, id);
}

Folder Folder::MakeSub(const std::filesystem::path& name) const {
    if (const int injected = detail::FaultBefore(FaultPoint::MakeFolder, PathOf(name), 1))
        throw FileError(FileOp::MakeFolder, PathOf(name), injected);
    DWORD error = 0;
    OwnedHandle handle(windows::OpenInFolder(HandleOf(fd_), name, kFolderAccess, FILE_CREATE,
                                             kDirectoryFile | kForBackup, error, kShareAll));
    if (!handle.Valid()) ThrowSystem(FileOp::MakeFolder, PathOf(name), error);
    FolderId id;
    if (!CheckFolder(handle.Get(), id))
        ThrowSystem(FileOp::MakeFolder, PathOf(name), ::GetLastError());
    windows::NoteFolderMade(PathOf(name));
    return Folder(handle.Release(), JoinPathText(path_, name), id);
}

void Folder::RemoveSub(const std::filesystem::path& name) const {
    DWORD error = 0;
    OwnedHandle handle(windows::OpenInFolder(
        HandleOf(fd_), name, DELETE | FILE_READ_ATTRIBUTES, kOpen,
        kDirectoryFile | FILE_OPEN_REPARSE_POINT | kForBackup, error, kShareAll));
    if (!handle.Valid() || !DeleteOpen(handle.Get(), ReadOnly::Ignored, error))
        ThrowSystem(FileOp::Remove, PathOf(name), error);
}

void Folder::RemoveEntry(const std::filesystem::path& name) const {
    DWORD error = 0;
    const HANDLE handle =
        windows::OpenInFolder(HandleOf(fd_), name, DELETE | FILE_READ_ATTRIBUTES, kOpen,
                              FILE_OPEN_REPARSE_POINT | kForBackup, error, kShareAll);
    if (handle == INVALID_HANDLE_VALUE) ThrowSystem(FileOp::Remove, PathOf(name), error);
    DeleteEntry(handle, PathOf(name), ReadOnly::Ignored);
}

bool Folder::HoldsFile(const std::filesystem::path& name) const {
    DWORD error = 0;
    OwnedHandle handle(windows::OpenInFolder(HandleOf(fd_), name, FILE_READ_ATTRIBUTES, kOpen,
                                             kForBackup, error, kShareAll));
    if (!handle.Valid()) return false;
    return (LookAt(handle.Get()).attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

EntryType Folder::TypeOf(const std::filesystem::path& name, FileOp op) const {
    DWORD error = 0;
    OwnedHandle handle(windows::OpenInFolder(HandleOf(fd_), name, FILE_READ_ATTRIBUTES, kOpen,
                                             FILE_OPEN_REPARSE_POINT | kForBackup, error,
                                             kShareAll));
    if (!handle.Valid()) {
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
            return EntryType::Missing;
        ThrowSystem(op, PathOf(name), error);
    }
    return IsRegular(LookAt(handle.Get())) ? EntryType::RegularFile : EntryType::Other;
}

Folder::Folder(Folder&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), path_(std::move(other.path_)), id_(other.id_) {}

Folder& Folder::operator=(Folder&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::CloseHandle(HandleOf(fd_));
        fd_ = std::exchange(other.fd_, -1);
        path_ = std::move(other.path_);
        id_ = other.id_;
    }
    return *this;
}

Folder::~Folder() {
    if (fd_ >= 0) ::CloseHandle(HandleOf(fd_));
}

std::int64_t File::Size() const {
    LARGE_INTEGER size{};
    if (!::GetFileSizeEx(HandleOf(fd_), &size)) ThrowSystem(FileOp::Read, path_, ::GetLastError());
    return size.QuadPart;
}

void File::Seek(std::int64_t position) {
    LARGE_INTEGER to{};
    to.QuadPart = position;
    if (!::SetFilePointerEx(HandleOf(fd_), to, nullptr, FILE_BEGIN))
        ThrowSystem(FileOp::Read, path_, ::GetLastError());
}

std::size_t File::ReadSome(void* buffer, std::size_t n) {
    auto* out = static_cast<char*>(buffer);
    std::size_t done = 0;
    while (done < n) {
        const DWORD want = static_cast<DWORD>(std::min<std::size_t>(n - done, 1u << 30));
        DWORD got = 0;
        if (!::ReadFile(HandleOf(fd_), out + done, want, &got, nullptr)) {
            const DWORD error = ::GetLastError();
            if (error == ERROR_HANDLE_EOF || error == ERROR_BROKEN_PIPE) break;
            ThrowSystem(FileOp::Read, path_, error);
        }
        if (got == 0) break;
        done += got;
    }
    return done;
}

FolderId File::Id() const {
    FolderId id;
    if (!windows::IdOfHandle(HandleOf(fd_), id, nullptr))
        ThrowSystem(FileOp::Read, path_, ::GetLastError());
    return id;
}

void File::DropCachedPages() {
    // The cache manager keeps no per-file request: the read comes through the cache.
}

std::uint64_t File::LinkCount() const {
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(HandleOf(fd_), &info))
        ThrowSystem(FileOp::Read, path_, ::GetLastError());
    return info.nNumberOfLinks;
}

File::Stamp File::ChangeStamp() const {
    FILE_BASIC_INFO basic{};
    if (!::GetFileInformationByHandleEx(HandleOf(fd_), FileBasicInfo, &basic, sizeof basic))
        ThrowSystem(FileOp::Read, path_, ::GetLastError());
    return {Size(), basic.LastWriteTime.QuadPart, basic.ChangeTime.QuadPart};
}

std::int64_t File::AllocatedBytes() const {
    FILE_STANDARD_INFO info{};
    if (!::GetFileInformationByHandleEx(HandleOf(fd_), FileStandardInfo, &info, sizeof info))
        ThrowSystem(FileOp::Read, path_, ::GetLastError());
    return info.AllocationSize.QuadPart;
}

std::optional<std::int64_t> File::FreeSpace() const {
    const std::filesystem::path folder =
        path_.has_parent_path() ? path_.parent_path() : std::filesystem::path(L".");
    ULARGE_INTEGER available{};
    if (!::GetDiskFreeSpaceExW(SystemPath(folder).c_str(), &available, nullptr, nullptr))
        return std::nullopt;
    return static_cast<std::int64_t>(available.QuadPart);
}

void File::GiveUsualPermissions() {
    windows::InheritFromFolder(HandleOf(fd_), path_);
}

void LearnCreationMask() {}

namespace detail {

void WriteAllTo(int fd, const void* data, std::size_t n, const std::filesystem::path& path) {
    const auto* in = static_cast<const char*>(data);
    std::size_t done = 0;
    while (done < n) {
        const DWORD want = static_cast<DWORD>(std::min<std::size_t>(n - done, 1u << 30));
        DWORD put = 0;
        if (!::WriteFile(HandleOf(fd), in + done, want, &put, nullptr))
            ThrowSystem(FileOp::Write, path, ::GetLastError());
        if (put == 0) ThrowSystem(FileOp::Write, path, ERROR_DISK_FULL);
        done += put;
    }
}

void CloseQuietly(int fd) {
    ::CloseHandle(HandleOf(fd));
}

void StartWriteBack(int) {
    // Windows has no request to start writing back without waiting.
}

void SyncToMedium(int fd, const std::filesystem::path& path) {
    if (!::FlushFileBuffers(HandleOf(fd))) ThrowSystem(FileOp::Sync, path, ::GetLastError());
}

void FlushAtClose(int fd, const std::filesystem::path& path) {
    SyncToMedium(fd, path);
    ObserveSync(path);
}

void CloseDescriptor(int fd, const std::filesystem::path& path) {
    if (!::CloseHandle(HandleOf(fd))) ThrowSystem(FileOp::Close, path, ::GetLastError());
}

}  // namespace detail

namespace {

// What the entry at `path` leads to, a link followed; false when nothing is there.
bool FollowedAttributes(const std::filesystem::path& path, DWORD& attributes) {
    DWORD error = 0;
    OwnedHandle handle(
        CreateAt(path, FILE_READ_ATTRIBUTES, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, error));
    if (!handle.Valid()) return false;
    attributes = LookAt(handle.Get()).attributes;
    return true;
}

}  // namespace

PathType TypeAt(const std::filesystem::path& path, bool followLink, int& error) {
    DWORD code = 0;
    DWORD flags = FILE_FLAG_BACKUP_SEMANTICS;
    if (!followLink) flags |= FILE_FLAG_OPEN_REPARSE_POINT;
    OwnedHandle handle(CreateAt(path, FILE_READ_ATTRIBUTES, OPEN_EXISTING, flags, code));
    if (!handle.Valid()) {
        error = windows::ErrnoOf(code);
        return PathType::Missing;
    }
    error = 0;
    Look look = LookAt(handle.Get());
    if (followLink) look.attributes &= ~static_cast<DWORD>(FILE_ATTRIBUTE_REPARSE_POINT);
    if (IsRegular(look)) return PathType::RegularFile;
    return windows::IsFolderAttribute(look.attributes) ? PathType::Folder : PathType::Other;
}

bool FileExists(const std::filesystem::path& path) {
    DWORD attributes = 0;
    return FollowedAttributes(path, attributes) && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool FolderExists(const std::filesystem::path& path) {
    DWORD attributes = 0;
    return FollowedAttributes(path, attributes) && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

void MakeFolder(const std::filesystem::path& path) {
    if (!::CreateDirectoryW(SystemPath(path).c_str(), nullptr))
        ThrowSystem(FileOp::MakeFolder, path, ::GetLastError());
    windows::NoteFolderMade(path);
}

void RemoveFile(const std::filesystem::path& path) {
    DWORD error = 0;
    const HANDLE handle =
        CreateAt(path, DELETE | FILE_READ_ATTRIBUTES, OPEN_EXISTING,
                 FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, error);
    if (handle == INVALID_HANDLE_VALUE) ThrowSystem(FileOp::Remove, path, error);
    DeleteEntry(handle, path, ReadOnly::Respected);
}

void ReplaceByRename(const std::filesystem::path& from, const std::filesystem::path& to) {
    if (!::MoveFileExW(SystemPath(from).c_str(), SystemPath(to).c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        ThrowSystem(FileOp::Write, to, ::GetLastError());
}

void RemoveEmptyFolder(const std::filesystem::path& path) {
    // The folder itself (a junction in its place goes without its target), as a folder wipe's
    // sub-folders go.
    DWORD error = 0;
    const OwnedHandle handle(CreateAt(path, DELETE | FILE_READ_ATTRIBUTES, OPEN_EXISTING,
                                      FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS,
                                      error));
    if (!handle.Valid()) ThrowSystem(FileOp::Remove, path, error);
    if ((LookAt(handle.Get()).attributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
        ThrowSystem(FileOp::Remove, path, ERROR_DIRECTORY);
    if (!DeleteOpen(handle.Get(), ReadOnly::Ignored, error))
        ThrowSystem(FileOp::Remove, path, error);
}

std::string ErrorReasonText(int error) {
    const DWORD code = windows::CodeOf(error);
    return code != ERROR_SUCCESS ? windows::SystemText(code)
                                 : std::generic_category().message(error);
}

}  // namespace kelmora

#endif
