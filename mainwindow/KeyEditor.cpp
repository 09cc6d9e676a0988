#include "KeyEditor.h"

#include <QEvent>
#include <QPlainTextEdit>

#include "MainWindowCommands.h"
#include "MainWindowControls.h"
#include "platform/ClickableLabel.h"

namespace kelmora {

KeyEditor::KeyEditor(const MainWindowControls& controls, MainWindowCommands& commands,
                     RunState& state)
    : controls_(controls), commands_(commands), state_(state) {
    const std::pair<ClickableLabel*, void (KeyEditor::*)()> handlers[] = {
        {controls_.OpenKeyLabel, &KeyEditor::OpenKeyFileClicked},
        {controls_.SaveKeyLabel, &KeyEditor::SaveKeyFileClicked},
        {controls_.HideKeyLabel, &KeyEditor::HideKeyClicked},
        {controls_.ShowKeyLabel, &KeyEditor::ShowKeyClicked},
        {controls_.ClearKeyLabel, &KeyEditor::ClearKeyClicked},
    };
    for (const auto& [label, handler] : handlers)
        connect(label, &ClickableLabel::clicked, this, handler);
    controls_.KeyEdit->viewport()->installEventFilter(this);
}

void KeyEditor::OpenKeyFileClicked() {
    commands_.RunOpenKeyFile(state_);
}

void KeyEditor::SaveKeyFileClicked() {
    commands_.RunSaveKeyFile(state_);
}

namespace {

// One of the two labels at the same place gives way to the other. The focus, when the
// keyboard had put it on the one that goes, moves to the one that comes: left to itself it
// would jump to "очистить", where a second Enter meant as "show again" would clear the key.
void SwapInPlace(QWidget* going, QWidget* coming) {
    const bool focused = going->hasFocus();
    coming->show();
    if (focused) coming->setFocus(Qt::TabFocusReason);
    going->hide();
}

}  // namespace

// Hiding only takes the text off the screen; the commands use it as before.
void KeyEditor::HideKeyClicked() {
    controls_.KeyEdit->hide();
    SwapInPlace(controls_.HideKeyLabel, controls_.ShowKeyLabel);
}

void KeyEditor::ShowKeyClicked() {
    controls_.KeyEdit->show();
    SwapInPlace(controls_.ShowKeyLabel, controls_.HideKeyLabel);
}

void KeyEditor::ClearKeyClicked() {
    if (commands_.Busy()) return commands_.RefuseWhileBusy();
    controls_.KeyEdit->clear();
    controls_.KeyEdit->document()->setModified(true);
}

void KeyEditor::KeyEditClicked() {
    controls_.KeyEdit->setReadOnly(false);
}

bool KeyEditor::eventFilter(QObject* watched, QEvent* event) {
    if (watched == controls_.KeyEdit->viewport() && event->type() == QEvent::MouseButtonPress)
        KeyEditClicked();
    return QObject::eventFilter(watched, event);
}

}  // namespace kelmora
