// A note file and a last-note file from outside, read as the notepad reads them.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "FuzzKey.h"
#include "engine/NoteStorage.h"
#include "texts/ProgramFileNames.h"

using namespace kelmora;

namespace {

// The folder is made once, at the first call, and every later input reuses it. The process id in
// its name keeps fuzzing processes that run side by side from overwriting each other's files.
const std::filesystem::path& Scratch() {
    static const std::filesystem::path dir = [] {
        const auto base = std::filesystem::exists("/dev/shm")
                              ? std::filesystem::path("/dev/shm")
                              : std::filesystem::temp_directory_path();
        auto path = base / ("kelmora-fuzz-note-" + std::to_string(::getpid()));
        std::filesystem::create_directories(path);
        return path;
    }();
    return dir;
}

void Write(const std::filesystem::path& path, const std::uint8_t* data, std::size_t size) {
    // The temporary stream closes at the end of this statement, so the bytes are written out
    // before a reader opens the file; trunc drops the tail of a longer earlier input.
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > (1u << 18)) return 0;
    const auto note = Scratch() / "note.zor5";
    Write(note, data, size);
    NoteReader reader(note);
    if (reader.Check(fuzzing::FuzzKey(), 5) == NoteCheck::Note) {
        std::int32_t keyIndex = 0;
        const std::u16string text = reader.ReadText(fuzzing::FuzzKey(), keyIndex, 5, [] {});
        // A UTF-16 unit takes two bytes, so 101 bytes can give at most 50 units.
        if (text.size() > size / 2) std::abort();
    }
    // The same bytes serve again as a last-note file, whatever the note check said.
    Write(LastNoteFilePath(Scratch()), data, size);
    if (const auto path = ReadLastNoteFile(LastNoteFilePath(Scratch()))) {
        if (path->native().size() > 4 * 1000) std::abort();
    }
    return 0;
}
