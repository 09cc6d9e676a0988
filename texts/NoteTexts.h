#pragma once

#include <string_view>

#include "engine/NoteStorage.h"

namespace kelmora {

// The filter of the notepad's dialogs.
inline constexpr std::u16string_view kNoteFilter = u"Зашифрованные файлы|*.zor5|";

// The message for a file that is no note for this key and strength, where the file says
// what it is; empty where it says nothing (and for a note).
std::u16string_view NoteCheckMessage(NoteCheck check);

}  // namespace kelmora
