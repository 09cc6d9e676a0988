#include "Dialogs.h"

#include <QColorDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QMessageBox>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace kelmora {

namespace {

QString PatternForCaption(const QString& caption) {
    if (caption.contains(u"zor5"_s)) return u"*.zor5"_s;
    if (caption.contains(u"txt"_s)) return u"*.txt"_s;
    return u"*"_s;
}

QString MessageTitle() {
    return u"Kelmora"_s;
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
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // The dialog closes on any name; the command decides what a missing file means.
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters(QtNameFilters(filter).split(u";;"_s));
    if (!fileName.isEmpty()) dialog.selectFile(fileName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

std::optional<QString> DesktopDialogs::SaveFile(QWidget* owner, const QString& filter,
                                                const QString& fileName,
                                                const QString& defaultSuffix) {
    QFileDialog dialog(owner);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // The commands refuse an existing name themselves, with their own words.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setNameFilters(QtNameFilters(filter).split(u";;"_s));
    dialog.setDefaultSuffix(defaultSuffix);
    if (!fileName.isEmpty()) dialog.selectFile(fileName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

std::optional<QString> DesktopDialogs::BrowseFolder(QWidget* owner, const QString& prompt,
                                                    const QString& preselect) {
    const QString dir = QFileDialog::getExistingDirectory(
        owner, prompt, QFileInfo(preselect).isDir() ? preselect : QString(),
        QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
    if (dir.isEmpty()) return std::nullopt;
    return dir;
}

std::optional<QFont> DesktopDialogs::ChooseFont(QWidget* owner, const QFont& font) {
    bool ok = false;
    const QFont chosen =
        QFontDialog::getFont(&ok, font, owner, QString(), QFontDialog::DontUseNativeDialog);
    if (!ok) return std::nullopt;
    return chosen;
}

std::optional<QColor> DesktopDialogs::ChooseColor(QWidget* owner, const QColor& color) {
    const QColor chosen =
        QColorDialog::getColor(color, owner, QString(), QColorDialog::DontUseNativeDialog);
    if (!chosen.isValid()) return std::nullopt;
    return chosen;
}

void DesktopDialogs::Message(QWidget* owner, const QString& text) {
    QMessageBox box(QMessageBox::NoIcon, MessageTitle(), text, QMessageBox::Ok, owner);
    box.exec();
}

}  // namespace kelmora
