#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>

namespace kelmora {

// What the file layer was doing when the system refused.
enum class FileOp {
    Open,
    Create,
    Read,
    Write,
    Sync,
    Close,
    MakeFolder,
    Remove,
    List,
    Shrank,
    NotRegular,        // a FIFO, socket, device or folder where a file is to be overwritten
    NotReadable,       // the same where a file is to be read
    ShrankWhileWiped,  // a file being overwritten was cut short by someone else
    ChangedWhileRead,  // a file being read grew or was written to meanwhile
    NoRoomToWipe,      // a sparse file's overwrite would need more space than is free
    NotAsWritten,      // a file overwritten reads back otherwise from the medium
};

// An error of the file layer: the operation, the path and the system's error number (an errno
// value on every platform, so that callers compare alike), with the system's own words for
// it. It holds no sentence for the user: texts/ makes that from these parts.
class FileError : public std::runtime_error {
  public:
    // The reason is the error number's text.
    FileError(FileOp op, std::filesystem::path path, int error);
    // The reason in the system's own words, where the error came with them (a Windows error
    // code's text, for which `error` is the nearest errno value).
    FileError(FileOp op, std::filesystem::path path, int error, std::string reason);

    FileOp Op() const { return op_; }
    const std::filesystem::path& Path() const { return path_; }
    int Error() const { return error_; }
    // The system's words for the error (UTF-8); empty without an error number.
    const std::string& SystemReason() const { return reason_; }
    // True when the system refused the name itself: too long, or one it cannot hold (on
    // Windows "a?b", a trailing dot or blank, a device name; on vfat much the same).
    bool NameNotHeld() const;

  private:
    FileOp op_;
    std::filesystem::path path_;
    int error_;
    std::string reason_;  // UTF-8, empty without an error
};

// The system's words for an error number, as FileError gives them: strerror's on POSIX; on
// Windows the system's message (in the user's language) for the Windows error that the
// number stands for.
std::string ErrorReasonText(int error);

class Folder;

// Which folder (or file) an entry is on its file system: the same, whatever path leads to it.
struct FolderId {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    bool operator==(const FolderId&) const = default;
};

// An open file, closed when it goes out of scope. Every failure throws FileError.
class File {
  public:
    // An existing regular file, for reading (a link to one is followed). Anything else is
    // refused before it is read: a FIFO would hang the command, a device is no file.
    static File OpenRead(const std::filesystem::path& path);
    // A regular file found by a folder walk: a link put in its place is never followed.
    static File OpenListedFile(const std::filesystem::path& path);
    // A new file; fails when anything of that name exists, so nothing is ever overwritten.
    static File CreateNew(const std::filesystem::path& path, bool ownerOnly = false);
    // A file that replaces any regular file of that name.
    static File CreateOrReplace(const std::filesystem::path& path);
    // An existing regular file, for overwriting in place: write access only, never
    // truncated, never through a symbolic link. Anything else is refused without blocking
    // (a FIFO is opened non-blocking and then refused) and without a byte written.
    static File OpenForWipe(const std::filesystem::path& path);

    // The same for the entry `name` of an open folder of a walk: the file is the one in that
    // folder, wherever the path to the folder leads meanwhile.
    static File OpenListedFile(const Folder& folder, const std::filesystem::path& name);
    // `ownerOnly`: readable and writable by the owner alone while it is written (see
    // GiveUsualPermissions), also when it replaces a file.
    static File CreateNew(const Folder& folder, const std::filesystem::path& name,
                          bool ownerOnly = false);
    // Never through a link put in the name's place.
    static File CreateOrReplace(const Folder& folder, const std::filesystem::path& name,
                                bool ownerOnly = false);
    static File OpenForWipe(const Folder& folder, const std::filesystem::path& name);

    File(File&& other) noexcept;
    File& operator=(File&& other) noexcept;
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    ~File();

    std::int64_t Size() const;
    void Seek(std::int64_t position);
    // Reads up to n bytes; fewer only at the end of the file.
    std::size_t ReadSome(void* buffer, std::size_t n);
    // Reads exactly n bytes; a file that ends sooner has shrunk since its size was taken.
    void ReadExact(void* buffer, std::size_t n);
    void WriteAll(const void* data, std::size_t n);
    // Forces what was written to the medium.
    void Sync();
    // Lets the system forget the file's pages it holds in memory, once they are on the
    // medium, so that the next read comes from the medium itself. Where the system cannot
    // (Windows keeps its cache per volume), the read comes through the cache.
    void DropCachedPages();
    // The names the file has on its file system: above 1, other names share its content.
    std::uint64_t LinkCount() const;
    // Which file it is on its file system, whatever name it was opened by.
    FolderId Id() const;
    // The bytes the file system holds for it: less than its size for a sparse file.
    std::int64_t AllocatedBytes() const;
    // What tells whether the file changed: its size and the times of its last write and of
    // its last change (a write in place changes them, however few bytes it moves).
    struct Stamp {
        std::int64_t size = 0;
        std::int64_t written = 0;  // in the system's own units
        std::int64_t changed = 0;
        bool operator==(const Stamp&) const = default;
    };
    Stamp ChangeStamp() const;
    // The bytes an unprivileged writer may still use on the file's file system; nothing when
    // the system cannot tell.
    std::optional<std::int64_t> FreeSpace() const;
    // A file made owner-only while it was written gets the permissions a new file usually
    // gets (those the umask leaves of read and write for all) once it is complete: the umask
    // as LearnCreationMask last read it.
    void GiveUsualPermissions();
    // Closes and reports a failing close; the destructor closes silently.
    void Close();

    const std::filesystem::path& Path() const { return path_; }

  private:
    File(int fd, std::filesystem::path path) : fd_(fd), path_(std::move(path)) {}
    int fd_ = -1;  // the descriptor; on Windows the HANDLE, which fits in 32 bits
    std::filesystem::path path_;
    static constexpr std::size_t kWriteBackEvery = std::size_t{8} << 20;
    std::size_t unstartedBytes_ = 0;  // written since the last StartWriteBack
    std::size_t writes_ = 0;          // WriteAll calls so far, for the fault seam
    std::size_t syncs_ = 0;           // Sync calls so far, for the fault seam
    bool unsynced_ = false;           // written since the last Sync
};

// What an entry of a folder is, a link not followed.
enum class EntryType { Missing, RegularFile, Other };

// An open folder of a tree that a command walks. Its entries are opened, made and removed
// through it by name, so that they are the ones in this folder whatever happens meanwhile to
// the path that led here: a folder on that path renamed, or replaced by a link to another
// place, cannot turn the command to files outside its tree. Paths longer than the system
// takes in one call are reached a piece at a time.
class Folder {
  public:
    // The folder at `path`, a link to one followed (the folder the user chose). Nothing when
    // it cannot be opened for listing.
    static std::optional<Folder> Open(const std::filesystem::path& path);
    // The folder at `path` if it still is the folder `id`, however the path leads there now.
    static std::optional<Folder> OpenSame(const std::filesystem::path& path, const FolderId& id);
    // Makes the folder `path` (one level) and opens it; throws FileError when it cannot.
    static Folder Make(const std::filesystem::path& path);

    // The sub-folder `name` if it still is the folder `id`: never a link put in its place.
    std::optional<Folder> OpenSub(const std::filesystem::path& name, const FolderId& id) const;
    // The folder that holds this one, if that is the folder `id`.
    std::optional<Folder> OpenHolder(const FolderId& id) const;
    // Makes the sub-folder `name` and opens it; throws FileError with its path when it cannot.
    Folder MakeSub(const std::filesystem::path& name) const;
    // Removes the empty sub-folder `name`; throws with the system's reason when it cannot.
    void RemoveSub(const std::filesystem::path& name) const;
    // Deletes the entry `name`: a file, or a link or special entry itself, never its target.
    void RemoveEntry(const std::filesystem::path& name) const;
    // True for an existing entry `name` that is not a folder, a link followed (as FileExists).
    bool HoldsFile(const std::filesystem::path& name) const;
    // What the entry `name` is; throws FileError(op) when the system cannot tell.
    EntryType TypeOf(const std::filesystem::path& name, FileOp op) const;

    Folder(Folder&& other) noexcept;
    Folder& operator=(Folder&& other) noexcept;
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;
    ~Folder();

    // Where the folder lies, as the walk reached it: for messages and to reach it again.
    std::filesystem::path Path() const { return std::filesystem::path(path_); }
    const std::filesystem::path::string_type& PathText() const { return path_; }
    // The path of its entry `name`.
    std::filesystem::path PathOf(const std::filesystem::path& name) const;
    const FolderId& Id() const { return id_; }
    // The open folder, for opening and listing its entries: a descriptor, or on Windows the
    // folder's HANDLE (see FileIoWindows.cpp).
    int Descriptor() const { return fd_; }

  private:
    Folder(int fd, std::filesystem::path::string_type path, FolderId id)
        : fd_(fd), path_(std::move(path)), id_(id) {}
    int fd_ = -1;
    // Kept as text: a parsed path holds one element per part, which for a folder thousands
    // of levels deep costs more than the whole walk.
    std::filesystem::path::string_type path_;
    FolderId id_;
};

// `folder` joined with `name` as a path's text, with one separator between them.
std::filesystem::path::string_type JoinPathText(const std::filesystem::path::string_type& folder,
                                                const std::filesystem::path& name);

// What is at `path`, a link followed when `followLink`: a regular file, a folder, anything
// else, or Missing with the system's error number in `error` (ENOENT when nothing is there).
enum class PathType { Missing, RegularFile, Folder, Other };
PathType TypeAt(const std::filesystem::path& path, bool followLink, int& error);

// True only for an existing item that is not a folder.
bool FileExists(const std::filesystem::path& path);
// True only for an existing folder.
bool FolderExists(const std::filesystem::path& path);
// Makes one folder level; throws when it cannot.
void MakeFolder(const std::filesystem::path& path);
// Makes one folder level unless a folder of that path exists.
void EnsureFolder(const std::filesystem::path& path);
// Deletes a file, or a symbolic link or special entry itself (never what a link points to);
// throws with the system's reason when it cannot.
void RemoveFile(const std::filesystem::path& path);

// Reads the umask for the permissions of complete outputs. It can only be read by setting it
// and putting it back, which would give a folder made meanwhile on another thread the
// mask set for that moment: call it before the threads of a run start.
void LearnCreationMask();
// Gives the file `from` the name `to` in one step, replacing what `to` names (a file that
// takes the place of another, whole or not at all); on Windows written through to the disk.
// Throws FileError(Write) for `to` when it cannot.
void ReplaceByRename(const std::filesystem::path& from, const std::filesystem::path& to);
// Removes an empty folder, also one whose path is longer than the system takes in one call;
// throws with the system's reason when it cannot.
void RemoveEmptyFolder(const std::filesystem::path& path);

}  // namespace kelmora
