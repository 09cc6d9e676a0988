#pragma once

#include <QString>

class QFileDialog;

namespace kelmora {

// The file dialogs' detail view in Russian: sizes in Russian units ("3 байта", "4,88 кБ";
// Qt writes "KiB" in every language) and the columns as wide as their Russian headers and
// the dates and sizes they show (Qt sizes them for English samples such as "128.88 GB").
// Returns by how much the columns grew: the dialog should grow by as much, so that the
// names keep their room.
int PrepareFileView(QFileDialog& dialog);

// A file's size as the detail view shows it.
QString RussianFileSize(qint64 bytes);

}  // namespace kelmora
