#include "WipeCommands.h"

namespace kelmora {

// Built in its own change.
void WipeFile(TRunState&, ICommandFrame&) {}
void WipeFolder(TRunState&, ICommandFrame&) {}

}  // namespace kelmora
