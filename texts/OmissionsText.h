#pragma once

#include <string>

#include "engine/Outcome.h"

namespace kelmora {

// The end of a run's words on what it left out, one line for each kind, CR LF between them;
// empty when it left nothing out. `singleFile`: the run wiped one file, so a name with other
// names is told as that file's.
std::u16string OmissionsText(const Omissions& leftOut, bool singleFile = false);

// One entry left out, named, with why: `Пропущено: "<path>": <why>`, and the system's reason
// where it refused. The command line tells each on a line of its own.
std::u16string LeftOutLine(const LeftOutEntry& entry);

}  // namespace kelmora
