#include "Dialogs.h"

#include <QColorDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QGridLayout>
#include <QLayout>
#include <QMessageBox>
#include <QScreen>
#include <QSpacerItem>
#include <QStringList>

#include "platform/CentreOnScreen.h"
#include "platform/FileDialogView.h"

using namespace Qt::StringLiterals;

namespace kelmora {

namespace {

// What a title bar holds beside its title: the window's icon, three buttons, margins.
constexpr int kTitleBarRoom = 140;

QString PatternForCaption(const QString& caption) {
    if (caption.contains(u"zor5"_s)) return u"*.zor5"_s;
    if (caption.contains(u"txt"_s)) return u"*.txt"_s;
    return u"*"_s;
}

// Sizes a standard dialog as showing it would (`widen` pixels wider), then keeps it inside its
// owner's screen (a file or font dialog is taller than a small screen leaves at a high scale
// factor).
int ShowFitted(QDialog& dialog, const QWidget* owner, int widen = 0) {
    dialog.adjustSize();
    if (widen > 0) dialog.resize(dialog.width() + widen, dialog.height());
    // A layout that fixes the dialog's size (the colour dialog's) would set it back to what
    // the layout wants when it shows: the size it has now stays, cut to the screen.
    if (QLayout* layout = dialog.layout();
        layout && layout->sizeConstraint() == QLayout::SetFixedSize) {
        dialog.setFixedSize(dialog.size());
        layout->setSizeConstraint(QLayout::SetDefaultConstraint);
    }
    CentreOnScreen(&dialog, owner);
    return dialog.exec();
}

}  // namespace

QString QtNameFilters(const QString& filter) {
    const QStringList parts = filter.split(u'|', Qt::SkipEmptyParts);
    QStringList filters;
    if (parts.size() == 1) {
        filters << parts[0] + u" ("_s + PatternForCaption(parts[0]) + u')';
    } else {
        for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
            filters << parts[i] + u" ("_s + parts[i + 1] + u')';
    }
    return filters.join(u";;"_s);
}

std::optional<QString> DesktopDialogs::OpenFile(QWidget* owner, const QString& filter,
                                                const QString& fileName) {
    QFileDialog dialog(owner);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    const int widen = PrepareFileView(dialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // The dialog closes on any name; the command decides what a missing file means.
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters(QtNameFilters(filter).split(u";;"_s));
    if (!fileName.isEmpty()) dialog.selectFile(fileName);
    if (ShowFitted(dialog, owner, widen) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

std::optional<QString> DesktopDialogs::SaveFile(QWidget* owner, const QString& filter,
                                                const QString& fileName,
                                                const QString& defaultSuffix) {
    QFileDialog dialog(owner);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    const int widen = PrepareFileView(dialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // The commands refuse an existing name themselves, with their own words.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setNameFilters(QtNameFilters(filter).split(u";;"_s));
    dialog.setDefaultSuffix(defaultSuffix);
    if (!fileName.isEmpty()) dialog.selectFile(fileName);
    if (ShowFitted(dialog, owner, widen) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

std::optional<QString> DesktopDialogs::BrowseFolder(QWidget* owner, const QString& prompt,
                                                    const QString& preselect) {
    QFileDialog dialog(owner, prompt, QFileInfo(preselect).isDir() ? preselect : QString());
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    const int widen = PrepareFileView(dialog);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setFileMode(QFileDialog::Directory);
    if (ShowFitted(dialog, owner, widen) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    const QString dir = dialog.selectedFiles().constFirst();
    if (dir.isEmpty()) return std::nullopt;
    return dir;
}

std::optional<QFont> DesktopDialogs::ChooseFont(QWidget* owner, const QFont& font) {
    QFontDialog dialog(font, owner);
    dialog.setOption(QFontDialog::DontUseNativeDialog);
    if (ShowFitted(dialog, owner) != QDialog::Accepted) return std::nullopt;
    return dialog.selectedFont();
}

std::optional<QColor> DesktopDialogs::ChooseColor(QWidget* owner, const QColor& color) {
    QColorDialog dialog(color, owner);
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    if (ShowFitted(dialog, owner) != QDialog::Accepted) return std::nullopt;
    const QColor chosen = dialog.selectedColor();
    if (!chosen.isValid()) return std::nullopt;
    return chosen;
}

void DesktopDialogs::Message(QWidget* owner, const QString& title, const QString& text) {
    QMessageBox box(QMessageBox::NoIcon, title, text, QMessageBox::Ok, owner);
    // Qt sizes a message box to its text and its title's letters alone; a window manager
    // drops a title that leaves no room for its icon and buttons. The box is at least as wide
    // as the title bar needs, and never wider than the screen.
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
        QFont bold = box.font();
        bold.setBold(true);
        int width = QFontMetrics(bold).horizontalAdvance(title) + kTitleBarRoom;
        if (const QScreen* screen = owner ? owner->screen() : box.screen())
            width = std::min(width, screen->availableGeometry().width() - kTitleBarRoom / 4);
        grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Fixed, QSizePolicy::Fixed),
                      grid->rowCount(), 0, 1, grid->columnCount());
    }
    box.exec();
}

}  // namespace kelmora
