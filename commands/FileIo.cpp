#include "FileIo.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <string>
#include <system_error>
#include <utility>

#include "FileNames.h"
#include "TextEncoding.h"

#if defined(_WIN32)
#include <io.h>
#define KELMORA_OPEN ::_wopen
#define KELMORA_READ ::_read
#define KELMORA_WRITE ::_write
#define KELMORA_CLOSE ::_close
#define KELMORA_SYNC ::_commit
#define KELMORA_LSEEK ::_lseeki64
#define KELMORA_FSTAT ::_fstat64
#define KELMORA_UNLINK ::_wunlink
#define KELMORA_RMDIR ::_wrmdir
using StatBuffer = struct ::_stat64;
constexpr int kBinary = _O_BINARY;
#else
#include <unistd.h>
#define KELMORA_OPEN ::open
#define KELMORA_READ ::read
#define KELMORA_WRITE ::write
#define KELMORA_CLOSE ::close
#define KELMORA_SYNC ::fdatasync
#define KELMORA_LSEEK ::lseek
#define KELMORA_FSTAT ::fstat
#define KELMORA_UNLINK ::unlink
#define KELMORA_RMDIR ::rmdir
using StatBuffer = struct ::stat;
constexpr int kBinary = 0;
#endif

#ifndef O_CLOEXEC
#define O_CLOEXEC 0
#endif
#ifndef O_NOFOLLOW
#define O_NOFOLLOW 0
#endif
#ifndef O_NONBLOCK
#define O_NONBLOCK 0
#endif

namespace kelmora {

namespace {

std::u16string OpText(TFileOp op) {
    switch (op) {
        case TFileOp::Open: return u"Не удаётся открыть файл";
        case TFileOp::Create: return u"Не удаётся создать файл";
        case TFileOp::Read: return u"Ошибка чтения файла";
        case TFileOp::Write: return u"Ошибка записи в файл";
        case TFileOp::Sync: return u"Не удаётся записать файл на диск";
        case TFileOp::Close: return u"Ошибка при закрытии файла";
        case TFileOp::MakeFolder: return u"Не удаётся создать папку";
        case TFileOp::Remove: return u"Не удаётся удалить";
        case TFileOp::List: return u"Не удаётся прочитать папку";
        case TFileOp::Shrank: return u"Файл стал короче во время чтения";
        case TFileOp::NotRegular: return u"Это не обычный файл, его нельзя затереть";
        case TFileOp::NotReadable: return u"Это не обычный файл, его нельзя прочитать";
        case TFileOp::ShrankWhileWiped: return u"Файл стал короче во время затирания";
    }
    return u"Ошибка файла";
}

std::string ShortWhat(TFileOp op, const std::filesystem::path& path, int error) {
    return Utf16ToUtf8(OpText(op)) + ": " + Utf16ToUtf8(PathToUtf16(path)) + (error ? ": " + std::generic_category().message(error) : "");
}

std::function<void(const std::filesystem::path&)>& SyncObserver() {
    static std::function<void(const std::filesystem::path&)> observer;
    return observer;
}

TFileFault& FileFault() {
    static TFileFault fault;
    return fault;
}

// The error number the test seam asks for at this call; 0 without a seam.
int InjectedFault(TFaultPoint point, const std::filesystem::path& path, std::size_t call) {
    const TFileFault& fault = FileFault();
    return fault ? fault(point, path, call) : 0;
}

}  // namespace

TFileError::TFileError(TFileOp op, std::filesystem::path path, int error)
    : std::runtime_error(ShortWhat(op, path, error)), op_(op), path_(std::move(path)), error_(error) {}

std::u16string TFileError::UserText() const {
    std::u16string text = OpText(op_);
    text += u"\r\n\"";
    text += PathToUtf16(path_);
    text += u"\"";
    if (error_ != 0) {
        text += u"\r\n";
        text += Utf8ToUtf16(std::generic_category().message(error_));
    }
    return text;
}

std::filesystem::path::string_type JoinPathText(const std::filesystem::path::string_type& folder,
                                                const std::filesystem::path& name) {
    std::filesystem::path::string_type text = folder;
    if (!text.empty() && text.back() != std::filesystem::path::preferred_separator) {
        text += std::filesystem::path::preferred_separator;
    }
    text += name.native();
    return text;
}

std::filesystem::path TFolder::PathOf(const std::filesystem::path& name) const {
    return std::filesystem::path(JoinPathText(path_, name));
}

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

#if !defined(_WIN32)

namespace {

// A name as the *at calls take it: within an open folder, or a path as it stands (AT_FDCWD).
// `shown` is the path that a message names.
struct TPlace {
    int folder;
    const char* name;
    const std::filesystem::path& shown;
};

TPlace Whole(const std::filesystem::path& path) {
    return {AT_FDCWD, path.c_str(), path};
}

int OpenOrThrow(const TPlace& at, int flags, TFileOp op, int mode = 0666) {
    const int fd = ::openat(at.folder, at.name, flags | O_CLOEXEC, mode);
    if (fd < 0) throw TFileError(op, at.shown, errno);
    return fd;
}

// Closes a descriptor unless it was handed on.
struct TDescriptor {
    int fd;
    ~TDescriptor() {
        if (fd >= 0) ::close(fd);
    }
    int Release() { return std::exchange(fd, -1); }
};

// Opens for reading without blocking (a FIFO cannot hang it) and keeps the file only when
// it is a regular one.
int OpenRegularForReading(const TPlace& at, int flags) {
    const int fd = OpenOrThrow(at, O_RDONLY | O_NONBLOCK | flags, TFileOp::Open);
    StatBuffer st{};
    const bool regular = KELMORA_FSTAT(fd, &st) == 0 && (st.st_mode & S_IFMT) == S_IFREG;
    const int status = ::fcntl(fd, F_GETFL);
    const bool blocking = status >= 0 && ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK) == 0;
    if (!regular || !blocking) {
        const int error = errno;
        KELMORA_CLOSE(fd);
        throw TFileError(regular ? TFileOp::Open : TFileOp::NotReadable, at.shown,
                         regular ? error : 0);
    }
    return fd;
}

int OpenReadAt(const TPlace& at) {
    // A device node is not opened at all: opening alone can act on it.
    struct ::stat st {};
    if (::fstatat(at.folder, at.name, &st, 0) == 0 && !S_ISREG(st.st_mode))
        throw TFileError(TFileOp::NotReadable, at.shown, 0);
    return OpenRegularForReading(at, 0);
}

int OpenListedAt(const TPlace& at) {
    struct ::stat st {};
    if (::fstatat(at.folder, at.name, &st, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISREG(st.st_mode)) {
        throw TFileError(TFileOp::NotReadable, at.shown, 0);
    }
    return OpenRegularForReading(at, O_NOFOLLOW);
}

int OpenForWipeAt(const TPlace& at) {
    // Looked at before the open, so that no device node or FIFO is ever opened: opening
    // alone can act on a device. The checks after the open catch an entry swapped meanwhile.
    struct ::stat before {};
    if (::fstatat(at.folder, at.name, &before, AT_SYMLINK_NOFOLLOW) != 0)
        throw TFileError(TFileOp::Open, at.shown, errno);
    if (!S_ISREG(before.st_mode)) throw TFileError(TFileOp::NotRegular, at.shown, 0);
    // Non-blocking, so that a FIFO put in place of the file cannot hang the open.
    TDescriptor file{OpenOrThrow(at, O_WRONLY | O_NOFOLLOW | O_NONBLOCK, TFileOp::Open)};
    StatBuffer st{};
    if (KELMORA_FSTAT(file.fd, &st) != 0) throw TFileError(TFileOp::Open, at.shown, errno);
    if ((st.st_mode & S_IFMT) != S_IFREG) throw TFileError(TFileOp::NotRegular, at.shown, 0);
    const int flags = ::fcntl(file.fd, F_GETFL);
    if (flags < 0 || ::fcntl(file.fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        throw TFileError(TFileOp::Open, at.shown, errno);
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
class TReach {
  public:
    explicit TReach(const std::filesystem::path& path) : shown_(path), name_(path.c_str()) {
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
    ~TReach() {
        if (folder_ >= 0) ::close(folder_);
    }
    TReach(const TReach&) = delete;
    TReach& operator=(const TReach&) = delete;

    // 0, or the system's reason why the folder of the last part cannot be reached.
    int Error() const { return error_; }
    TPlace Place() const { return {folder_ >= 0 ? folder_ : AT_FDCWD, name_, shown_}; }

  private:
    const std::filesystem::path& shown_;
    const char* name_;
    std::string leaf_;
    int folder_ = -1;
    int error_ = 0;
};

TFolderId IdOf(const struct ::stat& st) {
    return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

// The identity of an open folder; false when the system cannot tell.
bool IdOfOpen(int fd, TFolderId& id) {
    struct ::stat st {};
    if (::fstat(fd, &st) != 0) return false;
    id = IdOf(st);
    return true;
}

}  // namespace

TFile TFile::OpenRead(const std::filesystem::path& path) {
    return TFile(OpenReadAt(Whole(path)), path);
}

TFile TFile::OpenListedFile(const std::filesystem::path& path) {
    return TFile(OpenListedAt(Whole(path)), path);
}

TFile TFile::CreateNew(const std::filesystem::path& path, bool ownerOnly) {
    return TFile(OpenOrThrow(Whole(path), O_WRONLY | O_CREAT | O_EXCL, TFileOp::Create,
                             ownerOnly ? 0600 : 0666),
                 path);
}

TFile TFile::CreateOrReplace(const std::filesystem::path& path) {
    return TFile(OpenOrThrow(Whole(path), O_WRONLY | O_CREAT | O_TRUNC, TFileOp::Create), path);
}

TFile TFile::OpenForWipe(const std::filesystem::path& path) {
    return TFile(OpenForWipeAt(Whole(path)), path);
}

TFile TFile::OpenListedFile(const TFolder& folder, const std::filesystem::path& name) {
    std::filesystem::path shown = folder.PathOf(name);
    const int fd = OpenListedAt({folder.Descriptor(), name.c_str(), shown});
    return TFile(fd, std::move(shown));
}

TFile TFile::CreateNew(const TFolder& folder, const std::filesystem::path& name) {
    std::filesystem::path shown = folder.PathOf(name);
    const int fd = OpenOrThrow({folder.Descriptor(), name.c_str(), shown},
                               O_WRONLY | O_CREAT | O_EXCL, TFileOp::Create);
    return TFile(fd, std::move(shown));
}

TFile TFile::CreateOrReplace(const TFolder& folder, const std::filesystem::path& name) {
    std::filesystem::path shown = folder.PathOf(name);
    const int fd = OpenOrThrow({folder.Descriptor(), name.c_str(), shown},
                               O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW, TFileOp::Create);
    return TFile(fd, std::move(shown));
}

TFile TFile::OpenForWipe(const TFolder& folder, const std::filesystem::path& name) {
    std::filesystem::path shown = folder.PathOf(name);
    const int fd = OpenForWipeAt({folder.Descriptor(), name.c_str(), shown});
    return TFile(fd, std::move(shown));
}

std::optional<TFolder> TFolder::Open(const std::filesystem::path& path) {
    const TReach reach(path);
    if (reach.Error() != 0) return std::nullopt;
    const TPlace at = reach.Place();
    TDescriptor fd{::openat(at.folder, at.name, kFolderFlags)};
    TFolderId id;
    if (fd.fd < 0 || !IdOfOpen(fd.fd, id)) return std::nullopt;
    return TFolder(fd.Release(), path.native(), id);
}

std::optional<TFolder> TFolder::OpenSame(const std::filesystem::path& path, const TFolderId& id) {
    std::optional<TFolder> folder = Open(path);
    if (folder && folder->Id() != id) folder.reset();
    return folder;
}

TFolder TFolder::Make(const std::filesystem::path& path) {
    const TReach reach(path);
    if (reach.Error() != 0) throw TFileError(TFileOp::MakeFolder, path, reach.Error());
    const TPlace at = reach.Place();
    if (::mkdirat(at.folder, at.name, 0777) != 0)
        throw TFileError(TFileOp::MakeFolder, path, errno);
    TDescriptor fd{::openat(at.folder, at.name, kFolderFlags | O_NOFOLLOW)};
    TFolderId id;
    if (fd.fd < 0 || !IdOfOpen(fd.fd, id)) throw TFileError(TFileOp::MakeFolder, path, errno);
    return TFolder(fd.Release(), path.native(), id);
}

std::optional<TFolder> TFolder::OpenSub(const std::filesystem::path& name,
                                        const TFolderId& id) const {
    TDescriptor fd{::openat(fd_, name.c_str(), kFolderFlags | O_NOFOLLOW)};
    TFolderId found;
    if (fd.fd < 0 || !IdOfOpen(fd.fd, found) || found != id) return std::nullopt;
    return TFolder(fd.Release(), JoinPathText(path_, name), id);
}

std::optional<TFolder> TFolder::OpenHolder(const TFolderId& id) const {
    TDescriptor fd{::openat(fd_, "..", kFolderFlags)};
    TFolderId found;
    if (fd.fd < 0 || !IdOfOpen(fd.fd, found) || found != id) return std::nullopt;
    return TFolder(fd.Release(), HolderText(path_), id);
}

TFolder TFolder::MakeSub(const std::filesystem::path& name) const {
    if (::mkdirat(fd_, name.c_str(), 0777) != 0)
        throw TFileError(TFileOp::MakeFolder, PathOf(name), errno);
    TDescriptor fd{::openat(fd_, name.c_str(), kFolderFlags | O_NOFOLLOW)};
    TFolderId id;
    if (fd.fd < 0 || !IdOfOpen(fd.fd, id))
        throw TFileError(TFileOp::MakeFolder, PathOf(name), errno);
    return TFolder(fd.Release(), JoinPathText(path_, name), id);
}

void TFolder::RemoveSub(const std::filesystem::path& name) const {
    if (::unlinkat(fd_, name.c_str(), AT_REMOVEDIR) != 0)
        throw TFileError(TFileOp::Remove, PathOf(name), errno);
}

void TFolder::RemoveEntry(const std::filesystem::path& name) const {
    if (::unlinkat(fd_, name.c_str(), 0) != 0)
        throw TFileError(TFileOp::Remove, PathOf(name), errno);
}

bool TFolder::HoldsFile(const std::filesystem::path& name) const {
    struct ::stat st {};
    return ::fstatat(fd_, name.c_str(), &st, 0) == 0 && !S_ISDIR(st.st_mode);
}

TEntryType TFolder::TypeOf(const std::filesystem::path& name, TFileOp op) const {
    struct ::stat st {};
    if (::fstatat(fd_, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno == ENOENT) return TEntryType::Missing;
        throw TFileError(op, PathOf(name), errno);
    }
    return S_ISREG(st.st_mode) ? TEntryType::RegularFile : TEntryType::Other;
}

TFolder::TFolder(TFolder&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), path_(std::move(other.path_)), id_(other.id_) {}

TFolder& TFolder::operator=(TFolder&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
        path_ = std::move(other.path_);
        id_ = other.id_;
    }
    return *this;
}

TFolder::~TFolder() {
    if (fd_ >= 0) ::close(fd_);
}

#else  // Windows: names are reached by their paths.

namespace {

int OpenOrThrow(const std::filesystem::path& path, int flags, TFileOp op, int mode = 0666) {
    const int fd = KELMORA_OPEN(path.c_str(), flags | kBinary | O_CLOEXEC, mode);
    if (fd < 0) throw TFileError(op, path, errno);
    return fd;
}

int OpenRegularForReading(const std::filesystem::path& path) {
    const int fd = OpenOrThrow(path, O_RDONLY, TFileOp::Open);
    StatBuffer st{};
    if (KELMORA_FSTAT(fd, &st) != 0 || (st.st_mode & S_IFMT) != S_IFREG) {
        KELMORA_CLOSE(fd);
        throw TFileError(TFileOp::NotReadable, path, 0);
    }
    return fd;
}

}  // namespace

TFile TFile::OpenRead(const std::filesystem::path& path) {
    return TFile(OpenRegularForReading(path), path);
}

TFile TFile::OpenListedFile(const std::filesystem::path& path) {
    return OpenRead(path);
}

TFile TFile::CreateNew(const std::filesystem::path& path, bool ownerOnly) {
    return TFile(
        OpenOrThrow(path, O_WRONLY | O_CREAT | O_EXCL, TFileOp::Create, ownerOnly ? 0600 : 0666),
        path);
}

TFile TFile::CreateOrReplace(const std::filesystem::path& path) {
    return TFile(OpenOrThrow(path, O_WRONLY | O_CREAT | O_TRUNC, TFileOp::Create), path);
}

TFile TFile::OpenForWipe(const std::filesystem::path& path) {
    std::error_code ec;
    const auto status = std::filesystem::symlink_status(path, ec);
    if (!ec && status.type() != std::filesystem::file_type::regular) {
        throw TFileError(TFileOp::NotRegular, path, 0);
    }
    TFile file(OpenOrThrow(path, O_WRONLY, TFileOp::Open), path);
    StatBuffer st{};
    if (KELMORA_FSTAT(file.fd_, &st) != 0) throw TFileError(TFileOp::Open, path, errno);
    if ((st.st_mode & S_IFMT) != S_IFREG) throw TFileError(TFileOp::NotRegular, path, 0);
    return file;
}

TFile TFile::OpenListedFile(const TFolder& folder, const std::filesystem::path& name) {
    return OpenListedFile(folder.PathOf(name));
}

TFile TFile::CreateNew(const TFolder& folder, const std::filesystem::path& name) {
    return CreateNew(folder.PathOf(name));
}

TFile TFile::CreateOrReplace(const TFolder& folder, const std::filesystem::path& name) {
    return CreateOrReplace(folder.PathOf(name));
}

TFile TFile::OpenForWipe(const TFolder& folder, const std::filesystem::path& name) {
    return OpenForWipe(folder.PathOf(name));
}

std::optional<TFolder> TFolder::Open(const std::filesystem::path& path) {
    if (!FolderExists(path)) return std::nullopt;
    return TFolder(-1, path.native(), {});
}

std::optional<TFolder> TFolder::OpenSame(const std::filesystem::path& path, const TFolderId&) {
    return Open(path);
}

TFolder TFolder::Make(const std::filesystem::path& path) {
    MakeFolder(path);
    return TFolder(-1, path.native(), {});
}

std::optional<TFolder> TFolder::OpenSub(const std::filesystem::path& name, const TFolderId&) const {
    std::error_code ec;
    if (std::filesystem::symlink_status(PathOf(name), ec).type() !=
        std::filesystem::file_type::directory) {
        return std::nullopt;
    }
    return TFolder(-1, JoinPathText(path_, name), {});
}

std::optional<TFolder> TFolder::OpenHolder(const TFolderId&) const {
    return TFolder(-1, HolderText(path_), {});
}

TFolder TFolder::MakeSub(const std::filesystem::path& name) const {
    return Make(PathOf(name));
}

void TFolder::RemoveSub(const std::filesystem::path& name) const {
    RemoveEmptyFolder(PathOf(name));
}

void TFolder::RemoveEntry(const std::filesystem::path& name) const {
    RemoveFile(PathOf(name));
}

bool TFolder::HoldsFile(const std::filesystem::path& name) const {
    return FileExists(PathOf(name));
}

TEntryType TFolder::TypeOf(const std::filesystem::path& name, TFileOp op) const {
    std::error_code ec;
    const auto type = std::filesystem::symlink_status(PathOf(name), ec).type();
    if (type == std::filesystem::file_type::not_found) return TEntryType::Missing;
    if (ec) throw TFileError(op, PathOf(name), ec.value());
    return type == std::filesystem::file_type::regular ? TEntryType::RegularFile
                                                       : TEntryType::Other;
}

TFolder::TFolder(TFolder&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), path_(std::move(other.path_)), id_(other.id_) {}

TFolder& TFolder::operator=(TFolder&& other) noexcept {
    if (this != &other) {
        fd_ = std::exchange(other.fd_, -1);
        path_ = std::move(other.path_);
        id_ = other.id_;
    }
    return *this;
}

TFolder::~TFolder() = default;

#endif

TFile::TFile(TFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      path_(std::move(other.path_)),
      writes_(other.writes_),
      syncs_(other.syncs_) {}

TFile& TFile::operator=(TFile&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) KELMORA_CLOSE(fd_);
        fd_ = std::exchange(other.fd_, -1);
        path_ = std::move(other.path_);
        writes_ = other.writes_;
        syncs_ = other.syncs_;
    }
    return *this;
}

TFile::~TFile() {
    if (fd_ >= 0) KELMORA_CLOSE(fd_);
}

std::int64_t TFile::Size() const {
    StatBuffer st{};
    if (KELMORA_FSTAT(fd_, &st) != 0) throw TFileError(TFileOp::Read, path_, errno);
    return static_cast<std::int64_t>(st.st_size);
}

void TFile::Seek(std::int64_t position) {
    if (KELMORA_LSEEK(fd_, position, SEEK_SET) < 0) throw TFileError(TFileOp::Read, path_, errno);
}

std::size_t TFile::ReadSome(void* buffer, std::size_t n) {
    auto* out = static_cast<char*>(buffer);
    std::size_t done = 0;
    while (done < n) {
        const auto got = KELMORA_READ(fd_, out + done, static_cast<unsigned>(std::min<std::size_t>(n - done, 1u << 30)));
        if (got < 0) {
            if (errno == EINTR) continue;
            throw TFileError(TFileOp::Read, path_, errno);
        }
        if (got == 0) break;
        done += static_cast<std::size_t>(got);
    }
    return done;
}

void TFile::ReadExact(void* buffer, std::size_t n) {
    if (ReadSome(buffer, n) != n) throw TFileError(TFileOp::Shrank, path_, 0);
}

void TFile::WriteAll(const void* data, std::size_t n) {
    if (const int error = InjectedFault(TFaultPoint::Write, path_, ++writes_))
        throw TFileError(TFileOp::Write, path_, error);
    const auto* in = static_cast<const char*>(data);
    std::size_t done = 0;
    while (done < n) {
        const auto put = KELMORA_WRITE(fd_, in + done, static_cast<unsigned>(std::min<std::size_t>(n - done, 1u << 30)));
        if (put < 0) {
            if (errno == EINTR) continue;
            throw TFileError(TFileOp::Write, path_, errno);
        }
        if (put == 0) throw TFileError(TFileOp::Write, path_, ENOSPC);
        done += static_cast<std::size_t>(put);
    }
}

void TFile::Sync() {
    if (const int error = InjectedFault(TFaultPoint::Sync, path_, ++syncs_))
        throw TFileError(TFileOp::Sync, path_, error);
    if (KELMORA_SYNC(fd_) != 0) throw TFileError(TFileOp::Sync, path_, errno);
    if (const auto& observer = SyncObserver()) observer(path_);
}

void TFile::Close() {
    if (fd_ < 0) return;
    const int fd = std::exchange(fd_, -1);
    const int injected = InjectedFault(TFaultPoint::Close, path_, 1);
    if (KELMORA_CLOSE(fd) != 0) throw TFileError(TFileOp::Close, path_, errno);
    if (injected != 0) throw TFileError(TFileOp::Close, path_, injected);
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
        throw TFileError(TFileOp::MakeFolder, path, ec ? ec.value() : EEXIST);
    }
}

void EnsureFolder(const std::filesystem::path& path) {
    if (!FolderExists(path)) MakeFolder(path);
}

void RemoveFile(const std::filesystem::path& path) {
    if (KELMORA_UNLINK(path.c_str()) != 0) throw TFileError(TFileOp::Remove, path, errno);
}

void RemoveEmptyFolder(const std::filesystem::path& path) {
#if defined(_WIN32)
    if (KELMORA_RMDIR(path.c_str()) != 0) throw TFileError(TFileOp::Remove, path, errno);
#else
    const TReach reach(path);
    if (reach.Error() != 0) throw TFileError(TFileOp::Remove, path, reach.Error());
    const TPlace at = reach.Place();
    if (::unlinkat(at.folder, at.name, AT_REMOVEDIR) != 0)
        throw TFileError(TFileOp::Remove, path, errno);
#endif
}

void SetSyncObserver(std::function<void(const std::filesystem::path&)> observer) {
    SyncObserver() = std::move(observer);
}

void SetFileFaultForTests(TFileFault fault) {
    FileFault() = std::move(fault);
}

}  // namespace kelmora
