// What the file layer does alike on every system: its errors, the joining
// of a folder's path with an entry's name, and the seam in front of a File's writes, syncs
// and closes. The system's part is in FileIoPosix.cpp and FileIoWindows.cpp.

#include "FileIo.h"

#include <cerrno>
#include <string>
#include <utility>

#include "FileNames.h"
#include "FileSeam.h"
#include "SystemFile.h"
#include "TextEncoding.h"

namespace kelmora {

namespace {

// The operation's name in the system's messages (what()): for logs and tests, not for the
// user, whose words are in texts/.
const char* OpName(FileOp op) {
    // Each FileOp has its case and there is no default, so a compiler that warns about unhandled
    // enumerators points here when one is added. The return after the switch serves only values
    // outside the enum.
    switch (op) {
        case FileOp::Open:
            return "open";
        case FileOp::Create:
            return "create";
        case FileOp::Read:
            return "read";
        case FileOp::Write:
            return "write";
        case FileOp::Sync:
            return "sync";
        case FileOp::Close:
            return "close";
        case FileOp::MakeFolder:
            return "make folder";
        case FileOp::Remove:
            return "remove";
        case FileOp::List:
            return "list";
        case FileOp::Shrank:
            return "file shrank while read";
        case FileOp::NotRegular:
            return "not a regular file to overwrite";
        case FileOp::NotReadable:
            return "not a regular file to read";
        case FileOp::ShrankWhileWiped:
            return "file shrank while overwritten";
        case FileOp::ChangedWhileRead:
            return "file changed while read";
        case FileOp::NoRoomToWipe:
            return "no room to overwrite a sparse file";
        case FileOp::NotAsWritten:
            return "overwritten file reads back otherwise";
    }
    return "file";
}

// Gives "open: a/b: reason", or just "open: a/b" when the reason is empty, with the path in UTF-8
// on every system.
std::string ShortWhat(FileOp op, const std::filesystem::path& path, const std::string& reason) {
    return std::string(OpName(op)) + ": " + Utf16ToUtf8(PathToUtf16(path)) +
           (reason.empty() ? "" : ": " + reason);
}

}  // namespace

// Error 0 means that the system reported nothing, so the reason stays empty instead of taking the
// system's text for number 0.
FileError::FileError(FileOp op, std::filesystem::path path, int error)
    : FileError(op, std::move(path), error, error ? ErrorReasonText(error) : std::string()) {}

// The base class is initialized first, so ShortWhat reads path and reason before they are moved
// into the members.
FileError::FileError(FileOp op, std::filesystem::path path, int error, std::string reason)
    : std::runtime_error(ShortWhat(op, path, reason)),
      op_(op),
      path_(std::move(path)),
      error_(error),
      reason_(std::move(reason)) {}

bool FileError::NameNotHeld() const {
    return error_ == ENAMETOOLONG || error_ == EINVAL || error_ == EILSEQ;
}

std::filesystem::path::string_type JoinPathText(const std::filesystem::path::string_type& folder,
                                                const std::filesystem::path& name) {
    std::filesystem::path::string_type text = folder;
    // An empty folder gets no separator, which would turn a relative name into one at the root: ""
    // and "a" give "a", "/" and "a" give "/a", "d" and "a" give "d/a" on POSIX.
    if (!text.empty() && text.back() != std::filesystem::path::preferred_separator) {
        text += std::filesystem::path::preferred_separator;
    }
    // Appended as text: unlike the path class's operator/, an absolute name does not replace the
    // folder.
    text += name.native();
    return text;
}

std::optional<Folder> Folder::OpenSame(const std::filesystem::path& path, const FolderId& id) {
    std::optional<Folder> folder = Open(path);
    // The identity is compared after the open, on the folder now held, so a later change of the
    // path cannot alter the answer.
    if (folder && folder->Id() != id) folder.reset();
    return folder;
}

std::filesystem::path Folder::PathOf(const std::filesystem::path& name) const {
    return std::filesystem::path(JoinPathText(path_, name));
}

// The source is left with -1, which its destructor and Close take as nothing to close. The
// counters move along, so the fault seam's numbering goes on.
File::File(File&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      path_(std::move(other.path_)),
      unstartedBytes_(other.unstartedBytes_),
      writes_(other.writes_),
      syncs_(other.syncs_),
      unsynced_(other.unsynced_) {}

File& File::operator=(File&& other) noexcept {
    if (this != &other) {
        // The file held until now is closed as in the destructor, without FlushAtClose and without
        // a report; call Close first where a failure matters.
        if (fd_ >= 0) detail::CloseQuietly(fd_);
        fd_ = std::exchange(other.fd_, -1);
        path_ = std::move(other.path_);
        unstartedBytes_ = other.unstartedBytes_;
        writes_ = other.writes_;
        syncs_ = other.syncs_;
        unsynced_ = other.unsynced_;
    }
    return *this;
}

File::~File() {
    if (fd_ >= 0) detail::CloseQuietly(fd_);
}

void File::ReadExact(void* buffer, std::size_t n) {
    // ReadSome stops short only at the end of the file, so there is no system error to pass on,
    // hence the 0.
    if (ReadSome(buffer, n) != n) throw FileError(FileOp::Shrank, path_, 0);
}

void File::WriteAll(const void* data, std::size_t n) {
    // Counted before the call, so the first write is number 1, and an injected error comes before
    // any byte is written.
    if (const int error = detail::FaultBefore(FaultPoint::Write, path_, ++writes_))
        throw FileError(FileOp::Write, path_, error);
    detail::WriteAllTo(fd_, data, n, path_);
    unsynced_ = true;
    // A large output goes to the disk while it is still being made, not all at its sync.
    unstartedBytes_ += n;
    // The limit is 8 MiB: with writes of 3 MiB the third brings the sum to 9 and starts the
    // write-back, and counting begins again at 0, not at 1.
    if (unstartedBytes_ >= kWriteBackEvery) {
        detail::StartWriteBack(fd_);
        unstartedBytes_ = 0;
    }
}

void File::Sync() {
    if (const int error = detail::FaultBefore(FaultPoint::Sync, path_, ++syncs_))
        throw FileError(FileOp::Sync, path_, error);
    detail::SyncToMedium(fd_, path_);
    // Reached only when the sync succeeded; after a throw the flag stands and Close still calls
    // FlushAtClose.
    unsynced_ = false;
    detail::ObserveSync(path_);
}

void File::Close() {
    if (fd_ < 0) return;
    // Given up before anything can throw, so that the destructor or a second Close never closes
    // the same number again, which may by then belong to another file.
    const int fd = std::exchange(fd_, -1);
    if (std::exchange(unsynced_, false)) {
        try {
            detail::FlushAtClose(fd, path_);
        } catch (const FileError&) {
            // A failed flush must not leak the descriptor, which this object no longer holds.
            detail::CloseQuietly(fd);
            throw;
        }
    }
    // The injected error is fetched first but thrown only after the real close, so a simulated
    // failure leaks nothing; if the real close fails, its error is the one thrown.
    const int injected = detail::FaultBefore(FaultPoint::Close, path_, 1);
    detail::CloseDescriptor(fd, path_);
    if (injected != 0) throw FileError(FileOp::Close, path_, injected);
}

void EnsureFolder(const std::filesystem::path& path) {
    // A file of that name does not count as a folder, so MakeFolder is called and throws.
    if (!FolderExists(path)) MakeFolder(path);
}

}  // namespace kelmora
