#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>

namespace kelmora {

// What the file layer was doing when the system refused.
enum class TFileOp {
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
    NotRegular,   // a FIFO, socket, device or folder where a file is to be overwritten
    NotReadable,  // the same where a file is to be read
};

// An error of the file layer: the operation, the path and the system's error number. The
// general error handling shows UserText() in a message box.
class TFileError : public std::runtime_error {
public:
    TFileError(TFileOp op, std::filesystem::path path, int error);

    TFileOp Op() const { return op_; }
    const std::filesystem::path& Path() const { return path_; }
    int Error() const { return error_; }
    // The operation in the program's words, the path and the system's reason.
    std::u16string UserText() const;

private:
    TFileOp op_;
    std::filesystem::path path_;
    int error_;
};

// An open file, closed when it goes out of scope. Every failure throws TFileError.
class TFile {
public:
    // An existing regular file, for reading (a link to one is followed). Anything else is
    // refused before it is read: a FIFO would hang the command, a device is no file.
    static TFile OpenRead(const std::filesystem::path& path);
    // A regular file found by a folder walk: a link put in its place is never followed.
    static TFile OpenListedFile(const std::filesystem::path& path);
    // A new file; fails when anything of that name exists, so nothing is ever overwritten.
    static TFile CreateNew(const std::filesystem::path& path, bool ownerOnly = false);
    // A file that replaces any regular file of that name.
    static TFile CreateOrReplace(const std::filesystem::path& path);
    // An existing regular file, for overwriting in place: write access only, never
    // truncated, never through a symbolic link. Anything else is refused without blocking
    // (a FIFO is opened non-blocking and then refused) and without a byte written.
    static TFile OpenForWipe(const std::filesystem::path& path);

    TFile(TFile&& other) noexcept;
    TFile& operator=(TFile&& other) noexcept;
    TFile(const TFile&) = delete;
    TFile& operator=(const TFile&) = delete;
    ~TFile();

    std::int64_t Size() const;
    void Seek(std::int64_t position);
    // Reads up to n bytes; fewer only at the end of the file.
    std::size_t ReadSome(void* buffer, std::size_t n);
    // Reads exactly n bytes; a file that ends sooner has shrunk since its size was taken.
    void ReadExact(void* buffer, std::size_t n);
    void WriteAll(const void* data, std::size_t n);
    // Forces what was written to the medium.
    void Sync();
    // Closes and reports a failing close; the destructor closes silently.
    void Close();

    const std::filesystem::path& Path() const { return path_; }

private:
    TFile(int fd, std::filesystem::path path) : fd_(fd), path_(std::move(path)) {}
    int fd_ = -1;
    std::filesystem::path path_;
};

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
// Removes an empty folder; throws with the system's reason when it cannot.
void RemoveEmptyFolder(const std::filesystem::path& path);

// Test seam: called with the file's path after every Sync that reached the medium. An empty
// function (the default) turns it off.
void SetSyncObserver(std::function<void(const std::filesystem::path&)> observer);

}  // namespace kelmora
