#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "cipher/KeyMaterial.h"

namespace kelmora {

// The answer of the notepad's save-changes prompt.
enum class SaveChangesAnswer : std::uint8_t { None, Cancel, No, Yes };

// The one record of state that outlives a single command or passes between windows. The
// main window owns it for the program's life; nothing of it is stored on disk.
struct RunState {
    std::filesystem::path StartDir;      // working folder at start: the notepad's files
    std::u16string LastText;             // notepad text when a notepad window last closed
    std::filesystem::path LastTextFile;  // its current file at that moment
    std::uint8_t WipePasses = 2;         // overwrite passes: 2, 4, 6, 8 or 10
    bool NotepadOpen = false;            // a notepad window exists
    bool LastTextHasFile = false;        // LastTextFile names a file
    std::int32_t KeyIndex = 0;           // running position of the transform in the key
    bool KeyFailed = false;              // the last key preparation found no usable key
    SharedKey Key;  // KeyDigits and KeyBlockCount, once prepared; shared with a
                    // run, never copied
};

}  // namespace kelmora
