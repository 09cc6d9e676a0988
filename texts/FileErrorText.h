#pragma once

#include <string>

#include "files/FileIo.h"

namespace kelmora {

// What the user reads of a file error: the operation, CR LF, the path in quotes, and when
// the system gave a reason, CR LF and the reason; the common reasons (no such file, no
// access, no space ...) in the program's words, others in the system's.
std::u16string FileErrorText(const FileError& error);

}  // namespace kelmora
