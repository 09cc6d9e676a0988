/*
 * Turns the outcome of a note check into a fixed message; the returned views point at string
 * literals, so they stay valid throughout the run.
 */
#include "NoteTexts.h"

namespace kelmora {

std::u16string_view NoteCheckMessage(NoteCheck check) {
    switch (check) {
        case NoteCheck::NotEncrypted:
            return u"Этот файл не зашифрован";
        case NoteCheck::WrongKey:
            return u"С этим кодом файл не дешифруется";
        case NoteCheck::NotText:
            return u"ЭТО НЕ ТЕКСТОВЫЙ ФАЙЛ";
        case NoteCheck::Note:
        case NoteCheck::NotANote:
            break;
    }
    return {};
}

}  // namespace kelmora
