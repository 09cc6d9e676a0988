/*
 * Finds the notepad's memo and labels by object name through Child, so a control that is renamed
 * or of another type stops the test program instead of handing back null.
 */
#pragma once

#include <QLabel>
#include <QPlainTextEdit>

#include "notepad/NotepadWindow.h"
#include "platform/ClickableLabel.h"
#include "qtsupport/Controls.h"

namespace kelmora::testing {

// The notepad's memo and the two labels below it.
inline QPlainTextEdit* NoteEdit(const NotepadWindow* window) {
    return Child<QPlainTextEdit>(window, "noteEdit");
}
inline QLabel* FileNameLabel(const NotepadWindow* window) {
    return Child<QLabel>(window, "fileNameLabel");
}
inline ClickableLabel* SavedLabel(const NotepadWindow* window) {
    return Child<ClickableLabel>(window, "savedLabel");
}

}  // namespace kelmora::testing
