// Files and folders on POSIX: the *at calls relative to an open folder, O_NOFOLLOW where a
// walk must not follow a link, fstat for identities, fdatasync for every sync.

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <optional>
#include <string>
#include <system_error>
#include <utility>

#include "FileIo.h"
#include "FileSeam.h"
#include "SystemFile.h"

namespace kelmora {

using StatBuffer = struct ::stat;

namespace {

// The text of the folder that holds the one at `path`: its last part and the separators
// around it cut off.
std::filesystem::path::string_type HolderText(std::filesystem::path::string_type path) {
    constexpr auto kSeparator = std::filesystem::path::preferred_separator;
    while (path.size() > 1 && path.back() == kSeparator) path.pop_back();
    const auto cut = path.find_last_of(kSeparator);
    if (cut == std::filesystem::path::string_type::npos) return {};
    path.resize(cut);
    while (path.size() > 1 && path.back() == kSeparator) path.pop_back();
    return path.empty() ? std::filesystem::path::string_type(1, kSeparator) : path;
}

}  // namespace

namespace {

// A name as the *at calls take it: within an open folder, or a path as it stands (AT_FDCWD).
// `shown` is the path that a message names.
struct PathPlace {
    int folder;
    const char* name;
    const std::filesystem::path& shown;
};

PathPlace Whole(const std::filesystem::path& path) {
    return {AT_FDCWD, path.c_str(), path};
}

int OpenOrThrow(const PathPlace& at, int flags, FileOp op, int mode = 0666) {
    const int fd = ::openat(at.folder, at.name, flags | O_CLOEXEC, mode);
    if (fd < 0) throw FileError(op, at.shown, errno);
    return fd;
}

// Closes a descriptor unless it was handed on.
struct OwnedDescriptor {
    int fd;
    ~OwnedDescriptor() {
        if (fd >= 0) ::close(fd);
    }
    int Release() { return std::exchange(fd, -1); }
};

// Opens for reading without blocking (a FIFO cannot hang it) and keeps the file only when
// it is a regular one. The status flags it was opened with are known: setting them without
// O_NONBLOCK needs no call to read them first.
int OpenRegularForReading(const PathPlace& at, int flags) {
    const int opened = O_RDONLY | flags;
    const int fd = OpenOrThrow(at, opened | O_NONBLOCK, FileOp::Open);
    StatBuffer st{};
    const bool regular = ::fstat(fd, &st) == 0 && (st.st_mode & S_IFMT) == S_IFREG;
    const bool blocking = ::fcntl(fd, F_SETFL, opened) == 0;
    if (!regular || !blocking) {
        const int error = errno;
        ::close(fd);
        throw FileError(regular ? FileOp::Open : FileOp::NotReadable, at.shown,
                        regular ? error : 0);
    }
    return fd;
}

int OpenReadAt(const PathPlace& at) {
    // A device node is not opened at all: opening alone can act on it.
    struct ::stat st {};
    if (::fstatat(at.folder, at.name, &st, 0) == 0 && !S_ISREG(st.st_mode))
        throw FileError(FileOp::NotReadable, at.shown, 0);
    return OpenRegularForReading(at, 0);
}

int OpenListedAt(const PathPlace& at) {
    struct ::stat st {};
    if (::fstatat(at.folder, at.name, &st, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISREG(st.st_mode)) {
        throw FileError(FileOp::NotReadable, at.shown, 0);
    }
    return OpenRegularForReading(at, O_NOFOLLOW);
}

int OpenForWipeAt(const PathPlace& at) {
    // Looked at before the open, so that no device node or FIFO is ever opened: opening
    // alone can act on a device. The checks after the open catch an entry swapped meanwhile.
    struct ::stat before {};
    if (::fstatat(at.folder, at.name, &before, AT_SYMLINK_NOFOLLOW) != 0)
        throw FileError(FileOp::Open, at.shown, errno);
    if (!S_ISREG(before.st_mode)) throw FileError(FileOp::NotRegular, at.shown, 0);
    // Non-blocking, so that a FIFO put in place of the file cannot hang the open.
    // Opened to read as well, so that a wipe can read its last pass back; a file that may
    // only be written is still overwritten, and a read-back then fails.
    int fd = ::openat(at.folder, at.name, O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) fd = OpenOrThrow(at, O_WRONLY | O_NOFOLLOW | O_NONBLOCK, FileOp::Open);
    OwnedDescriptor file{fd};
    StatBuffer st{};
    if (::fstat(file.fd, &st) != 0) throw FileError(FileOp::Open, at.shown, errno);
    if ((st.st_mode & S_IFMT) != S_IFREG) throw FileError(FileOp::NotRegular, at.shown, 0);
    const int flags = ::fcntl(file.fd, F_GETFL);
    if (flags < 0 || ::fcntl(file.fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        throw FileError(FileOp::Open, at.shown, errno);
    }
    return file.Release();
}

// Folders are opened for listing; the folders on the way to one only for passing through.
constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
#if defined(O_PATH)
constexpr int kPassFlags = O_PATH | O_DIRECTORY | O_CLOEXEC;
#else
constexpr int kPassFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
#endif

// A path up to this length goes to the system whole; a longer one is reached in pieces of
// whole components no longer than kPathPiece.
constexpr std::size_t kWholePathLimit = 4096;
constexpr std::size_t kPathPiece = 2048;

// Where a path's last part lies, for the *at calls: a path that the system takes in one call
// stays whole; for a longer one the folders before its last part are opened a piece at a
// time (as the system would resolve them: links on the way are followed).
class Reach {
  public:
    explicit Reach(const std::filesystem::path& path) : shown_(path), name_(path.c_str()) {
        const std::string& whole = path.native();
        if (whole.size() < kWholePathLimit) return;
        const std::size_t end = whole.find_last_not_of('/');
        if (end == std::string::npos) return;
        const std::size_t start = whole.rfind('/', end) + 1;
        leaf_ = whole.substr(start, end + 1 - start);
        name_ = leaf_.c_str();
        int at = AT_FDCWD;
        if (whole.front() == '/' && (at = ::open("/", kPassFlags)) < 0) {
            error_ = errno;
            return;
        }
        for (std::size_t pos = 0; pos < start;) {
            while (pos < start && whole[pos] == '/') ++pos;
            if (pos >= start) break;
            std::size_t cut = start;
            if (cut - pos > kPathPiece) {
                cut = whole.rfind('/', pos + kPathPiece);
                if (cut == std::string::npos || cut <= pos) cut = start;  // no name is that long
            }
            const int next = ::openat(at, whole.substr(pos, cut - pos).c_str(), kPassFlags);
            const int error = errno;
            if (at != AT_FDCWD) ::close(at);
            at = next;
            if (next < 0) {
                error_ = error;
                return;
            }
            pos = cut;
        }
        folder_ = at;
    }
    ~Reach() {
        if (folder_ >= 0) ::close(folder_);
    }
    Reach(const Reach&) = delete;
    Reach& operator=(const Reach&) = delete;

    // 0, or the system's reason why the folder of the last part cannot be reached.
    int Error() const { return error_; }
    PathPlace Place() const { return {folder_ >= 0 ? folder_ : AT_FDCWD, name_, shown_}; }

  private:
    const std::filesystem::path& shown_;
    const char* name_;
    std::string leaf_;
    int folder_ = -1;
    int error_ = 0;
};

FolderId IdOf(const struct ::stat& st) {
    return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

// The identity of an open folder; false when the system cannot tell.
bool IdOfOpen(int fd, FolderId& id) {
    struct ::stat st {};
    if (::fstat(fd, &st) != 0) return false;
    id = IdOf(st);
    return true;
}

}  // namespace

File File::OpenRead(const std::filesystem::path& path) {
    return File(OpenReadAt(Whole(path)), path);
}

File File::OpenListedFile(const std::filesystem::path& path) {
    return File(OpenListedAt(Whole(path)), path);
}

File File::CreateNew(const std::filesystem::path& path, bool ownerOnly) {
    return File(OpenOrThrow(Whole(path), O_WRONLY | O_CREAT | O_EXCL, FileOp::Create,
                            ownerOnly ? 0600 : 0666),
                path);
}

File File::CreateOrReplace(const std::filesystem::path& path) {
    return File(OpenOrThrow(Whole(path), O_WRONLY | O_CREAT | O_TRUNC, FileOp::Create), path);
}

File File::OpenForWipe(const std::filesystem::path& path) {
    return File(OpenForWipeAt(Whole(path)), path);
}

File File::OpenListedFile(const Folder& folder, const std::filesystem::path& name) {
    std::filesystem::path shown = folder.PathOf(name);
    const int fd = OpenListedAt({folder.Descriptor(), name.c_str(), shown});
    return File(fd, std::move(shown));
}

File File::CreateNew(const Folder& folder, const std::filesystem::path& name, bool ownerOnly) {
    std::filesystem::path shown = folder.PathOf(name);
    const int fd =
        OpenOrThrow({folder.Descriptor(), name.c_str(), shown}, O_WRONLY | O_CREAT | O_EXCL,
                    FileOp::Create, ownerOnly ? 0600 : 0666);
    return File(fd, std::move(shown));
}

File File::CreateOrReplace(const Folder& folder, const std::filesystem::path& name,
                           bool ownerOnly) {
    std::filesystem::path shown = folder.PathOf(name);
    const int fd = OpenOrThrow({folder.Descriptor(), name.c_str(), shown},
                               O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW, FileOp::Create,
                               ownerOnly ? 0600 : 0666);
    File file(fd, std::move(shown));
    // A file replaced keeps its mode; while it is written it is the owner's alone.
    if (ownerOnly && ::fchmod(fd, 0600) != 0) throw FileError(FileOp::Create, file.Path(), errno);
    return file;
}

File File::OpenForWipe(const Folder& folder, const std::filesystem::path& name) {
    std::filesystem::path shown = folder.PathOf(name);
    const int fd = OpenForWipeAt({folder.Descriptor(), name.c_str(), shown});
    return File(fd, std::move(shown));
}

std::optional<Folder> Folder::Open(const std::filesystem::path& path) {
    const Reach reach(path);
    if (reach.Error() != 0) return std::nullopt;
    const PathPlace at = reach.Place();
    OwnedDescriptor fd{::openat(at.folder, at.name, kFolderFlags)};
    FolderId id;
    if (fd.fd < 0 || !IdOfOpen(fd.fd, id)) return std::nullopt;
    return Folder(fd.Release(), path.native(), id);
}

Folder Folder::Make(const std::filesystem::path& path) {
    const Reach reach(path);
    if (reach.Error() != 0) throw FileError(FileOp::MakeFolder, path, reach.Error());
    const PathPlace at = reach.Place();
    if (::mkdirat(at.folder, at.name, 0777) != 0) throw FileError(FileOp::MakeFolder, path, errno);
    OwnedDescriptor fd{::openat(at.folder, at.name, kFolderFlags | O_NOFOLLOW)};
    FolderId id;
    if (fd.fd < 0 || !IdOfOpen(fd.fd, id)) throw FileError(FileOp::MakeFolder, path, errno);
    return Folder(fd.Release(), path.native(), id);
}

std::optional<Folder> Folder::OpenSub(const std::filesystem::path& name, const FolderId& id) const {
    OwnedDescriptor fd{::openat(fd_, name.c_str(), kFolderFlags | O_NOFOLLOW)};
    FolderId found;
    if (fd.fd < 0 || !IdOfOpen(fd.fd, found) || found != id) return std::nullopt;
    return Folder(fd.Release(), JoinPathText(path_, name), id);
}

std::optional<Folder> Folder::OpenHolder(const FolderId& id) const {
    OwnedDescriptor fd{::openat(fd_, "..", kFolderFlags)};
    FolderId found;
    if (fd.fd < 0 || !IdOfOpen(fd.fd, found) || found != id) return std::nullopt;
    return Folder(fd.Release(), HolderText(path_), id);
}

Folder Folder::MakeSub(const std::filesystem::path& name) const {
    if (const int error = detail::FaultBefore(FaultPoint::MakeFolder, PathOf(name), 1))
        throw FileError(FileOp::MakeFolder, PathOf(name), error);
    if (::mkdirat(fd_, name.c_str(), 0777) != 0)
        throw FileError(FileOp::MakeFolder, PathOf(name), errno);
    OwnedDescriptor fd{::openat(fd_, name.c_str(), kFolderFlags | O_NOFOLLOW)};
    FolderId id;
    if (fd.fd < 0 || !IdOfOpen(fd.fd, id)) throw FileError(FileOp::MakeFolder, PathOf(name), errno);
    return Folder(fd.Release(), JoinPathText(path_, name), id);
}

void Folder::RemoveSub(const std::filesystem::path& name) const {
    if (::unlinkat(fd_, name.c_str(), AT_REMOVEDIR) != 0)
        throw FileError(FileOp::Remove, PathOf(name), errno);
}

void Folder::RemoveEntry(const std::filesystem::path& name) const {
    if (::unlinkat(fd_, name.c_str(), 0) != 0) throw FileError(FileOp::Remove, PathOf(name), errno);
}

bool Folder::HoldsFile(const std::filesystem::path& name) const {
    struct ::stat st {};
    return ::fstatat(fd_, name.c_str(), &st, 0) == 0 && !S_ISDIR(st.st_mode);
}

EntryType Folder::TypeOf(const std::filesystem::path& name, FileOp op) const {
    struct ::stat st {};
    if (::fstatat(fd_, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno == ENOENT) return EntryType::Missing;
        throw FileError(op, PathOf(name), errno);
    }
    return S_ISREG(st.st_mode) ? EntryType::RegularFile : EntryType::Other;
}

Folder::Folder(Folder&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), path_(std::move(other.path_)), id_(other.id_) {}

Folder& Folder::operator=(Folder&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
        path_ = std::move(other.path_);
        id_ = other.id_;
    }
    return *this;
}

Folder::~Folder() {
    if (fd_ >= 0) ::close(fd_);
}

std::int64_t File::Size() const {
    struct ::stat st {};
    if (::fstat(fd_, &st) != 0) throw FileError(FileOp::Read, path_, errno);
    return static_cast<std::int64_t>(st.st_size);
}

void File::Seek(std::int64_t position) {
    if (::lseek(fd_, position, SEEK_SET) < 0) throw FileError(FileOp::Read, path_, errno);
}

std::size_t File::ReadSome(void* buffer, std::size_t n) {
    auto* out = static_cast<char*>(buffer);
    std::size_t done = 0;
    while (done < n) {
        const auto got = ::read(fd_, out + done, std::min<std::size_t>(n - done, 1u << 30));
        if (got < 0) {
            if (errno == EINTR) continue;
            throw FileError(FileOp::Read, path_, errno);
        }
        if (got == 0) break;
        done += static_cast<std::size_t>(got);
    }
    return done;
}

FolderId File::Id() const {
    FolderId id;
    if (!IdOfOpen(fd_, id)) throw FileError(FileOp::Read, path_, errno);
    return id;
}

void File::DropCachedPages() {
    // Pages written but not yet on the medium stay: the caller syncs first.
    ::posix_fadvise(fd_, 0, 0, POSIX_FADV_DONTNEED);
}

std::uint64_t File::LinkCount() const {
    struct ::stat st {};
    if (::fstat(fd_, &st) != 0) throw FileError(FileOp::Read, path_, errno);
    return static_cast<std::uint64_t>(st.st_nlink);
}

File::Stamp File::ChangeStamp() const {
    struct ::stat st {};
    if (::fstat(fd_, &st) != 0) throw FileError(FileOp::Read, path_, errno);
    constexpr std::int64_t kNano = 1000000000;
    return {static_cast<std::int64_t>(st.st_size),
            static_cast<std::int64_t>(st.st_mtim.tv_sec) * kNano + st.st_mtim.tv_nsec,
            static_cast<std::int64_t>(st.st_ctim.tv_sec) * kNano + st.st_ctim.tv_nsec};
}

std::int64_t File::AllocatedBytes() const {
    struct ::stat st {};
    if (::fstat(fd_, &st) != 0) throw FileError(FileOp::Read, path_, errno);
    return static_cast<std::int64_t>(st.st_blocks) * 512;
}

std::optional<std::int64_t> File::FreeSpace() const {
    struct ::statvfs st {};
    if (::fstatvfs(fd_, &st) != 0) return std::nullopt;
    return static_cast<std::int64_t>(st.f_bavail) * static_cast<std::int64_t>(st.f_frsize);
}

namespace {

// The permissions of a complete output; unset (-1) until the umask was first read.
std::atomic<int> usualMode{-1};

}  // namespace

void LearnCreationMask() {
    const ::mode_t mask = ::umask(077);
    ::umask(mask);
    usualMode.store(static_cast<int>(0666 & ~mask));
}

void File::GiveUsualPermissions() {
    if (usualMode.load() < 0) LearnCreationMask();
    if (::fchmod(fd_, static_cast<::mode_t>(usualMode.load())) != 0)
        throw FileError(FileOp::Create, path_, errno);
}

namespace detail {

void WriteAllTo(int fd, const void* data, std::size_t n, const std::filesystem::path& path) {
    const auto* in = static_cast<const char*>(data);
    std::size_t done = 0;
    while (done < n) {
        const auto put = ::write(fd, in + done, std::min<std::size_t>(n - done, 1u << 30));
        if (put < 0) {
            if (errno == EINTR) continue;
            throw FileError(FileOp::Write, path, errno);
        }
        if (put == 0) throw FileError(FileOp::Write, path, ENOSPC);
        done += static_cast<std::size_t>(put);
    }
}

void CloseQuietly(int fd) {
    ::close(fd);
}

void StartWriteBack(int fd) {
#if defined(__linux__)
    ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
#else
    (void)fd;
#endif
}

void SyncToMedium(int fd, const std::filesystem::path& path) {
    if (::fdatasync(fd) != 0) throw FileError(FileOp::Sync, path, errno);
}

void FlushAtClose(int, const std::filesystem::path&) {
    // The file system's sync at the end of a folder run reaches the file.
}

void CloseDescriptor(int fd, const std::filesystem::path& path) {
    if (::close(fd) != 0) throw FileError(FileOp::Close, path, errno);
}

}  // namespace detail

std::string ErrorReasonText(int error) {
    return std::generic_category().message(error);
}

PathType TypeAt(const std::filesystem::path& path, bool followLink, int& error) {
    struct ::stat st {};
    if ((followLink ? ::stat(path.c_str(), &st) : ::lstat(path.c_str(), &st)) != 0) {
        error = errno;
        return PathType::Missing;
    }
    error = 0;
    if (S_ISREG(st.st_mode)) return PathType::RegularFile;
    return S_ISDIR(st.st_mode) ? PathType::Folder : PathType::Other;
}

bool FileExists(const std::filesystem::path& path) {
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    return !ec && std::filesystem::exists(status) && !std::filesystem::is_directory(status);
}

bool FolderExists(const std::filesystem::path& path) {
    std::error_code ec;
    return std::filesystem::is_directory(path, ec);
}

void MakeFolder(const std::filesystem::path& path) {
    std::error_code ec;
    if (!std::filesystem::create_directory(path, ec)) {
        throw FileError(FileOp::MakeFolder, path, ec ? ec.value() : EEXIST);
    }
}

void RemoveFile(const std::filesystem::path& path) {
    if (::unlink(path.c_str()) != 0) throw FileError(FileOp::Remove, path, errno);
}

void ReplaceByRename(const std::filesystem::path& from, const std::filesystem::path& to) {
    if (::rename(from.c_str(), to.c_str()) != 0) throw FileError(FileOp::Write, to, errno);
}

void RemoveEmptyFolder(const std::filesystem::path& path) {
    const Reach reach(path);
    if (reach.Error() != 0) throw FileError(FileOp::Remove, path, reach.Error());
    const PathPlace at = reach.Place();
    if (::unlinkat(at.folder, at.name, AT_REMOVEDIR) != 0)
        throw FileError(FileOp::Remove, path, errno);
}

}  // namespace kelmora
