#pragma once

#include <string>

#include "engine/Outcome.h"

namespace kelmora {

// The end of a run's words on what it left out, one line for each kind, CR LF between them;
// empty when it left nothing out. `singleFile`: the run wiped one file, so a name with other
// names is told as that file's.
std::u16string OmissionsText(const Omissions& leftOut, bool singleFile = false);

}  // namespace kelmora
