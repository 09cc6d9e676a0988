/*
 * Picks an unused hidden name beside the wanted output, recognises files made under it and later
 * renames the result to the wanted path. The constructor creates nothing, so the name is known to
 * be free only as of its folder scan. MoveIntoPlace scans again after the command has run, since
 * the extension is not known beforehand.
 */
#include "ExactOutput.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <set>
#include <system_error>

#include "files/FileIo.h"
#include "files/FileNames.h"
#include "files/TextEncoding.h"

namespace kelmora::cli {

namespace {

// The dot keeps numbers apart: a base ending in -1 matches -1.txt but not -10.txt, which a bare
// prefix test would accept.
bool StartsWith(const std::string& name, const std::string& base) {
    return name == base || name.starts_with(base + ".");
}

// Every name in `folder` that begins with `prefix`.
std::set<std::string> NamesStartingWith(const std::filesystem::path& folder,
                                        const std::string& prefix) {
    std::set<std::string> names;
    std::error_code ec;
    // With the error_code forms a folder that cannot be listed ends the loop without a throw,
    // leaving the names gathered so far.
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end;
         it.increment(ec)) {
        std::string name = it->path().filename().string();
        if (name.starts_with(prefix)) names.insert(std::move(name));
    }
    return names;
}

}  // namespace

ExactOutput::ExactOutput(std::filesystem::path output) : output_(std::move(output)) {
    folder_ = output_.parent_path();
    // A bare file name has an empty parent, which stat would refuse. The hidden path is built from
    // this same folder, so its parent still compares equal in IsHiddenFile.
    if (folder_.empty()) folder_ = ".";
    struct ::stat st {};
    if (::stat(folder_.c_str(), &st) != 0) throw FileError(FileOp::Create, output_, errno);
    if (!S_ISDIR(st.st_mode)) throw FileError(FileOp::Create, output_, ENOTDIR);

    const std::string prefix = ".kelmora-cli-" + std::to_string(::getpid()) + "-";
    const std::set<std::string> taken = NamesStartingWith(folder_, prefix);
    // Takes the first number that no name uses, bare or with an extension: if -0.txt and -1 exist,
    // n stops at 2.
    for (int n = 0;; ++n) {
        hiddenName_ = prefix + std::to_string(n);
        bool used = false;
        for (const std::string& name : taken) used = used || StartsWith(name, hiddenName_);
        if (!used) break;
    }
    hidden_ = folder_ / hiddenName_;
}

bool ExactOutput::IsHiddenFile(const std::filesystem::path& path) const {
    return path.parent_path() == folder_ && StartsWith(path.filename().string(), hiddenName_);
}

std::optional<std::u16string> ExactOutput::MoveIntoPlace() const {
    for (const std::string& name : NamesStartingWith(folder_, hiddenName_)) {
        // The scan is by plain prefix, so for -1 it can also return -10, which belongs to another
        // name.
        if (!StartsWith(name, hiddenName_)) continue;
        const std::filesystem::path made = folder_ / name;
        const int error = RenameWithoutReplacing(made, output_);
        if (error == 0) return std::nullopt;
        return u"Не удаётся переименовать файл в\r\n\"" + PathToUtf16(output_) + u"\"\r\n" +
               Utf8ToUtf16(std::generic_category().message(error)) +
               u"\r\nРезультат остался в\r\n\"" + PathToUtf16(made) + u"\"";
    }
    return std::nullopt;
}

int RenameWithoutReplacing(const std::filesystem::path& from, const std::filesystem::path& to) {
#if defined(RENAME_NOREPLACE)
    // The kernel checks the target and renames in one step, so a file that appears meanwhile is
    // not overwritten.
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    // Only a file system that cannot do it falls back; any other refusal stands.
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return errno;
#endif
    // A link is made only under a free name; the hidden name goes once the link exists.
    if (::link(from.c_str(), to.c_str()) != 0) return errno;
    if (::unlink(from.c_str()) != 0) return errno;
    return 0;
}

}  // namespace kelmora::cli
