#include "FileIo.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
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
    }
    return u"Ошибка файла";
}

std::string ShortWhat(TFileOp op, const std::filesystem::path& path, int error) {
    return Utf16ToUtf8(OpText(op)) + ": " + Utf16ToUtf8(PathToUtf16(path)) + (error ? ": " + std::generic_category().message(error) : "");
}

int OpenOrThrow(const std::filesystem::path& path, int flags, TFileOp op, int mode = 0666) {
    const int fd = KELMORA_OPEN(path.c_str(), flags | kBinary | O_CLOEXEC, mode);
    if (fd < 0) throw TFileError(op, path, errno);
    return fd;
}

std::function<void(const std::filesystem::path&)>& SyncObserver() {
    static std::function<void(const std::filesystem::path&)> observer;
    return observer;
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

namespace {

// Opens for reading without blocking (a FIFO cannot hang it) and keeps the file only when
// it is a regular one.
int OpenRegularForReading(const std::filesystem::path& path, int flags) {
    const int fd = OpenOrThrow(path, O_RDONLY | O_NONBLOCK | flags, TFileOp::Open);
    StatBuffer st{};
    const bool regular = KELMORA_FSTAT(fd, &st) == 0 && (st.st_mode & S_IFMT) == S_IFREG;
#if !defined(_WIN32)
    const int status = ::fcntl(fd, F_GETFL);
    const bool blocking = status >= 0 && ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK) == 0;
#else
    const bool blocking = true;
#endif
    if (!regular || !blocking) {
        const int error = errno;
        KELMORA_CLOSE(fd);
        throw TFileError(regular ? TFileOp::Open : TFileOp::NotReadable, path, regular ? error : 0);
    }
    return fd;
}

}  // namespace

TFile TFile::OpenRead(const std::filesystem::path& path) {
#if !defined(_WIN32)
    // A device node is not opened at all: opening alone can act on it.
    struct ::stat st {};
    if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) throw TFileError(TFileOp::NotReadable, path, 0);
#endif
    return TFile(OpenRegularForReading(path, 0), path);
}

TFile TFile::OpenListedFile(const std::filesystem::path& path) {
#if !defined(_WIN32)
    struct ::stat st {};
    if (::lstat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) throw TFileError(TFileOp::NotReadable, path, 0);
    return TFile(OpenRegularForReading(path, O_NOFOLLOW), path);
#else
    return OpenRead(path);
#endif
}

TFile TFile::CreateNew(const std::filesystem::path& path, bool ownerOnly) {
    return TFile(OpenOrThrow(path, O_WRONLY | O_CREAT | O_EXCL, TFileOp::Create, ownerOnly ? 0600 : 0666), path);
}

TFile TFile::CreateOrReplace(const std::filesystem::path& path) {
    return TFile(OpenOrThrow(path, O_WRONLY | O_CREAT | O_TRUNC, TFileOp::Create), path);
}

TFile TFile::OpenForWipe(const std::filesystem::path& path) {
    // Looked at before the open, so that no device node or FIFO is ever opened: opening
    // alone can act on a device. The checks after the open catch an entry swapped meanwhile.
#if defined(_WIN32)
    std::error_code ec;
    const auto status = std::filesystem::symlink_status(path, ec);
    if (!ec && status.type() != std::filesystem::file_type::regular) {
        throw TFileError(TFileOp::NotRegular, path, 0);
    }
#else
    struct ::stat before {};
    if (::lstat(path.c_str(), &before) != 0) throw TFileError(TFileOp::Open, path, errno);
    if (!S_ISREG(before.st_mode)) throw TFileError(TFileOp::NotRegular, path, 0);
#endif
    // Non-blocking, so that a FIFO put in place of the file cannot hang the open.
    TFile file(OpenOrThrow(path, O_WRONLY | O_NOFOLLOW | O_NONBLOCK, TFileOp::Open), path);
    StatBuffer st{};
    if (KELMORA_FSTAT(file.fd_, &st) != 0) throw TFileError(TFileOp::Open, path, errno);
    if ((st.st_mode & S_IFMT) != S_IFREG) throw TFileError(TFileOp::NotRegular, path, 0);
#if !defined(_WIN32)
    const int flags = ::fcntl(file.fd_, F_GETFL);
    if (flags < 0 || ::fcntl(file.fd_, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        throw TFileError(TFileOp::Open, path, errno);
    }
#endif
    return file;
}

TFile::TFile(TFile&& other) noexcept : fd_(std::exchange(other.fd_, -1)), path_(std::move(other.path_)) {}

TFile& TFile::operator=(TFile&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) KELMORA_CLOSE(fd_);
        fd_ = std::exchange(other.fd_, -1);
        path_ = std::move(other.path_);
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
    if (KELMORA_SYNC(fd_) != 0) throw TFileError(TFileOp::Sync, path_, errno);
    if (const auto& observer = SyncObserver()) observer(path_);
}

void TFile::Close() {
    if (fd_ < 0) return;
    const int fd = std::exchange(fd_, -1);
    if (KELMORA_CLOSE(fd) != 0) throw TFileError(TFileOp::Close, path_, errno);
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
    if (KELMORA_RMDIR(path.c_str()) != 0) throw TFileError(TFileOp::Remove, path, errno);
}

void SetSyncObserver(std::function<void(const std::filesystem::path&)> observer) {
    SyncObserver() = std::move(observer);
}

}  // namespace kelmora
