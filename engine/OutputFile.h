#pragma once

#include <filesystem>

#include "files/FileIo.h"

namespace kelmora {

// True when anything of the output's name exists: a run never replaces it.
bool OutputTaken(const std::filesystem::path& output);

// A finished output gets the usual permissions and reaches the medium with its folder entry
// (and the entry of its folder, which a drop may just have made) before the run says done.
void CompleteOutput(File& out, const std::filesystem::path& output);

}  // namespace kelmora
