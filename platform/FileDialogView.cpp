#include "FileDialogView.h"

#include <QDateTime>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QTreeView>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace kelmora {

namespace {

// The columns of Qt's file system model.
constexpr int kSizeColumn = 1;
constexpr int kTypeColumn = 2;
constexpr int kDateColumn = 3;

// Between a cell's text and its column's edges: the view's margins and a little air.
constexpr int kCellPadding = 16;

// The file system model with the size column rewritten; sorting still goes by the bytes.
class RussianSizesModel : public QIdentityProxyModel {
  public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex& index, int role) const override {
        if (index.column() == kSizeColumn && role == Qt::DisplayRole) {
            const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
            const QModelIndex source = mapToSource(index);
            if (files != nullptr && !files->isDir(source))
                return RussianFileSize(files->size(source));
        }
        return QIdentityProxyModel::data(index, role);
    }
};

}  // namespace

QString RussianFileSize(qint64 bytes) {
    const QLocale russian(QLocale::Russian, QLocale::Russia);
    if (bytes < 1024) {
        // 1, 21 байт; 2-4, 22-24 байта; 5-20, 25-30 байт (11 to 14 take "байт" too).
        const qint64 tens = bytes % 100;
        const qint64 ones = bytes % 10;
        const bool few = ones >= 2 && ones <= 4 && (tens < 12 || tens > 14);
        return russian.toString(bytes) + (few ? u" байта"_s : u" байт"_s);
    }
    // Powers of 1024 with the units Russian users know ("КБ", "МБ"), as their file managers
    // write them.
    return russian.formattedDataSize(bytes, 2, QLocale::DataSizeTraditionalFormat);
}

int PrepareFileView(QFileDialog& dialog) {
    dialog.setProxyModel(new RussianSizesModel(&dialog));
    auto* view = dialog.findChild<QTreeView*>(u"treeView"_s);
    if (view == nullptr) return 0;
    QHeaderView* header = view->header();
    const QFontMetrics metrics = view->fontMetrics();
    // The widest a column's cells get: a size just under 1024 of its unit, a common type, a
    // date of two-digit days and months.
    const QString samples[] = {
        {},
        RussianFileSize(1023LL * 1024 * 1024 + 1023 * 1024),
        u"Текстовый документ"_s,
        QLocale::system().toString(QDateTime(QDate(2026, 12, 28), QTime(23, 58)),
                                   QLocale::ShortFormat),
    };
    int grown = 0;
    for (const int column : {kSizeColumn, kTypeColumn, kDateColumn}) {
        const int width = std::max(header->sectionSizeHint(column),
                                   metrics.horizontalAdvance(samples[column]) + kCellPadding);
        grown += std::max(0, width - header->sectionSize(column));
        header->resizeSection(column, width);
    }
    return grown;
}

}  // namespace kelmora
