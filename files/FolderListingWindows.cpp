// Folder listings on Windows: FindFirstFileExW on the folder's path, hidden and system entries
// left out unless asked for, reparse points listed as links.

#if defined(_WIN32)

#include <algorithm>
#include <string>

#include "FolderListing.h"
#include "WindowsSystem.h"

namespace kelmora {

namespace {

// Code point order, as byte order sorts the same names in UTF-8 on POSIX: UTF-16 code units
// sort so except that a surrogate pair (above U+FFFF) must come after U+E000..U+FFFF.
int CodePointRank(wchar_t c) {
    const int unit = static_cast<int>(static_cast<unsigned short>(c));
    if (unit >= 0xD800 && unit <= 0xDFFF) return unit + 0x2000;
    if (unit >= 0xE000) return unit - 0x800;
    return unit;
}

bool InCodePointOrder(const std::wstring& a, const std::wstring& b) {
    return std::lexicographical_compare(
        a.begin(), a.end(), b.begin(), b.end(),
        [](wchar_t x, wchar_t y) { return CodePointRank(x) < CodePointRank(y); });
}

constexpr DWORD kHiddenAttributes = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;

// A folder's identity, seen without following a link; a folder gone meanwhile keeps none.
FolderId IdOfSub(const Folder& folder, const std::filesystem::path& name) {
    constexpr ULONG kDirectoryFile = 0x00000001;  // FILE_DIRECTORY_FILE
    constexpr ULONG kForBackup = 0x00004000;      // FILE_OPEN_FOR_BACKUP_INTENT
    constexpr ULONG kOpenReparsePoint = 0x00200000;
    constexpr ULONG kOpen = 0x00000001;
    DWORD error = 0;
    const windows::OwnedHandle handle(windows::OpenInFolder(
        windows::HandleOf(folder.Descriptor()), name, FILE_READ_ATTRIBUTES, kOpen,
        kDirectoryFile | kOpenReparsePoint | kForBackup, error, windows::kShareAll));
    FolderId id;
    if (!handle.Valid() || !windows::IdOfHandle(handle.Get(), id)) return {};
    return id;
}

}  // namespace

std::vector<FolderEntry> ListFolder(const Folder& folder, bool includeHidden, ListingNotes* notes) {
    ListingNotes ignored;
    if (notes == nullptr) notes = &ignored;
    *notes = ListingNotes{};
    std::vector<FolderEntry> entries;
    const std::filesystem::path pattern(JoinPathText(folder.PathText(), L"*"));
    WIN32_FIND_DATAW found{};
    const HANDLE search =
        ::FindFirstFileExW(windows::SystemPath(pattern).c_str(), FindExInfoBasic, &found,
                           FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
    if (search == INVALID_HANDLE_VALUE) {
        // Only a drive's empty root has not even "." to list.
        notes->listed = ::GetLastError() == ERROR_FILE_NOT_FOUND;
        return entries;
    }
    do {
        const std::wstring name = found.cFileName;
        if (name == L"." || name == L"..") continue;
        const DWORD attributes = found.dwFileAttributes;
        if (!includeHidden && (attributes & kHiddenAttributes) != 0) {
            notes->hiddenLeftOut.emplace_back(name);
            continue;
        }
        const EntryKind kind = windows::IsLinkAttribute(attributes)     ? EntryKind::Link
                               : windows::IsFolderAttribute(attributes) ? EntryKind::Folder
                                                                        : EntryKind::File;
        FolderEntry entry{std::filesystem::path(name), kind, {}};
        if (kind == EntryKind::Folder) entry.id = IdOfSub(folder, entry.name);
        entries.push_back(std::move(entry));
    } while (::FindNextFileW(search, &found));
    if (::GetLastError() != ERROR_NO_MORE_FILES) notes->listed = false;
    ::FindClose(search);
    std::sort(entries.begin(), entries.end(), [](const FolderEntry& a, const FolderEntry& b) {
        return InCodePointOrder(a.name.native(), b.name.native());
    });
    return entries;
}

}  // namespace kelmora

#endif
