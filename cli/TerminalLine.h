#pragma once

#include <string_view>

#include "cipher/SecretBytes.h"

namespace kelmora::cli {

enum class LineResult { Line, EndOfInput, Interrupted, Failed };

// Shows `prompt` on standard error and reads one line from the terminal `fd` into `line`,
// without echo when `echo` is false. Echo goes off before the prompt shows, so nothing typed
// after the prompt appeared is echoed; the terminal's settings are put back before
// returning, also after a stop signal. The line break is not part of the line; a line that
// Ctrl-D ended is ended on the screen too.
LineResult ReadTerminalLine(int fd, std::string_view prompt, bool echo, SecretBytes& line);

}  // namespace kelmora::cli
