#pragma once

#include <QSize>

class QButtonGroup;
class QCheckBox;
class QFrame;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QWidget;

namespace kelmora {

class ClickableLabel;

// The main window's controls: made once on the window with their captions, colours, names,
// start visibility and tab order, and placed for the window's size. Which control is which
// never changes; what they show is up to their handlers.
class MainWindowControls {
  public:
    explicit MainWindowControls(QWidget* window);
    MainWindowControls(const MainWindowControls&) = delete;
    MainWindowControls& operator=(const MainWindowControls&) = delete;

    // Puts every control where it stands in a window of `size`.
    void Place(QSize size) const;

    QWidget* const Background;
    ClickableLabel* const EncryptFileLabel;
    ClickableLabel* const DecryptFileLabel;
    ClickableLabel* const EncryptFolderLabel;
    ClickableLabel* const DecryptFolderLabel;
    ClickableLabel* const WipeFileLabel;
    ClickableLabel* const WipeFolderLabel;
    QLabel* const KeyHeading;
    ClickableLabel* const OpenKeyLabel;
    ClickableLabel* const SaveKeyLabel;
    ClickableLabel* const HideKeyLabel;
    ClickableLabel* const ShowKeyLabel;
    ClickableLabel* const ClearKeyLabel;
    ClickableLabel* const NotepadLabel;
    ClickableLabel* const HelpLabel;
    ClickableLabel* const CloseLabel;
    ClickableLabel* const DoneStatus;
    ClickableLabel* const FileWipedStatus;
    ClickableLabel* const FolderWipedStatus;
    QLabel* const StopHint;
    QFrame* const CounterPanel;
    QLabel* const TotalCounter;
    QLabel* const DoneCounter;
    QPlainTextEdit* const KeyEdit;
    QProgressBar* const Progress;
    QCheckBox* const TextOption;
    QCheckBox* const FolderOption;
    QCheckBox* const FormatOption;
    QCheckBox* const DigitsOption;
    QButtonGroup* const StrengthButtons;  // id: the strength
};

}  // namespace kelmora
