// The program's side of the file layer's seam: no fault, no one watching the syncs. Alone in
// its file, so that a test program's own seam takes its place at link time.
#include "FileSeam.h"

namespace kelmora::detail {

int FaultBefore(FaultPoint /*point*/, const std::filesystem::path& /*file*/, std::size_t /*call*/) {
    return 0;
}

void ObserveSync(const std::filesystem::path& /*path*/) {}

}  // namespace kelmora::detail
