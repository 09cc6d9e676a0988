#include "FolderCommands.h"

namespace kelmora {

// Built in its own change.
void EncryptFolder(TRunState&, ICommandFrame&) {}
void DecryptFolder(TRunState&, ICommandFrame&) {}

}  // namespace kelmora
