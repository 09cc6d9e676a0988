#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <utility>
#include <vector>

#include "RunProgress.h"
#include "StopPoll.h"
#include "files/FileIo.h"

namespace kelmora {

// The overwrite of the wipe commands: each file is overwritten in place over its whole
// length, pass after pass, alternately with 0xFF and 0x00 bytes, each pass synced to the
// medium before the next one starts. One object serves a whole command, so the stop poll
// (every 201st full block of 12288 bytes) and the pattern order run on from file to file.
class WipeOverwriter {
  public:
    // With `verify`, each file's last pass is read back from the medium after its sync, and
    // a file that reads otherwise throws FileError(NotAsWritten): it is not to be deleted.
    WipeOverwriter(IRunProgress& frame, int passes, bool verify = false);

    // Overwrites the regular file at `path` with every pass and closes it; the file is not
    // deleted. A file with other names is not overwritten (see SharedKept). A sparse file
    // whose overwrite would need more space than is free throws FileError(NoRoomToWipe)
    // before its first pass. False when the stop key ended it: the file stays, overwritten up to
    // the block before the poll, and no further pass or file may be touched.
    bool Overwrite(const std::filesystem::path& path);
    // The same for the entry `name` of an open folder of a walk.
    bool Overwrite(const Folder& folder, const std::filesystem::path& name);

    bool Stopped() const { return stopped_; }
    // A byte was written: a file that failed before is as it was, not unfinished.
    bool Wrote() const { return wrote_; }
    // Names of files left as they were because they had other names (hard links):
    // overwriting them would destroy the content under every name. The caller removes only
    // the name. A file whose last name the command meets later is overwritten then, and its
    // earlier names no longer count: its every name lay inside what was wiped.
    std::int32_t SharedKept() const { return sharedKept_; }

  private:
    bool OverwriteFile(File file);
    // One pass over `length` bytes from the start; false when stopped.
    bool WritePass(File& file, std::int64_t length, FileProgress& progress);
    // Writes n pattern bytes, unless the file has been cut short of `length` meanwhile: the
    // write would make it long again, with new blocks instead of the ones that held the data.
    void WritePattern(File& file, std::size_t n, std::int64_t length);
    // Reads the file back from the medium: every byte as the last pass wrote it.
    void ReadBack(File& file, std::int64_t length);

    IRunProgress& frame_;
    int passes_;
    bool verify_;
    StopPoll poll_;
    StopPoll betweenFiles_;   // the files of a tree, which small files never reach in poll_
    bool zerosNext_ = false;  // the pattern switch: false = the 0xFF block next
    bool stopped_ = false;
    bool wrote_ = false;
    std::int32_t sharedKept_ = 0;
    std::map<std::pair<std::uint64_t, std::uint64_t>, std::int32_t> sharedNames_;  // by file
    std::vector<std::uint8_t> ones_;
    std::vector<std::uint8_t> zeros_;
};

}  // namespace kelmora
