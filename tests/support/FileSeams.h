#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>

#include "files/FileSeam.h"

namespace kelmora {

// The test programs' side of the file layer's seam, linked into every test in place of the
// program's, which does nothing.

// A fault for a File's WriteAll, Sync or Close or a Folder's MakeSub: the error number the
// call fails with, or 0.
// An empty function (the start) turns faults off.
using FileFault =
    std::function<int(FaultPoint point, const std::filesystem::path& file, std::size_t call)>;
void SetFileFaultForTests(FileFault fault);

// Called with the path after every sync that reached the medium. An empty function (the
// start) turns it off.
void SetSyncObserver(std::function<void(const std::filesystem::path&)> observer);

}  // namespace kelmora
