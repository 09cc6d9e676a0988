#pragma once

#include <QColor>
#include <QFont>
#include <QString>

#include <optional>

class QWidget;

namespace kelmora {

// The standard dialogs and the message box, behind one interface so that tests can answer
// them and read the exact texts. Filters come as "caption|pattern|caption|pattern"; a
// caption without a pattern stands alone.
class IDialogs {
  public:
    virtual ~IDialogs() = default;

    virtual std::optional<QString> OpenFile(QWidget* owner, const QString& filter,
                                            const QString& fileName) = 0;
    // `defaultSuffix` is added to a name typed without extension (empty: nothing is added).
    virtual std::optional<QString> SaveFile(QWidget* owner, const QString& filter,
                                            const QString& fileName,
                                            const QString& defaultSuffix) = 0;
    virtual std::optional<QString> BrowseFolder(QWidget* owner, const QString& prompt,
                                                const QString& preselect) = 0;
    virtual std::optional<QFont> ChooseFont(QWidget* owner, const QFont& font) = 0;
    virtual std::optional<QColor> ChooseColor(QWidget* owner, const QColor& color) = 0;
    // A modal message box with one OK button, titled by what it is about.
    virtual void Message(QWidget* owner, const QString& title, const QString& text) = 0;
};

// The real dialogs: Qt's own, never a desktop's native ones, whose texts would not follow the
// program's language and which keep lists of recently used files.
class DesktopDialogs : public IDialogs {
  public:
    std::optional<QString> OpenFile(QWidget* owner, const QString& filter,
                                    const QString& fileName) override;
    std::optional<QString> SaveFile(QWidget* owner, const QString& filter, const QString& fileName,
                                    const QString& defaultSuffix) override;
    std::optional<QString> BrowseFolder(QWidget* owner, const QString& prompt,
                                        const QString& preselect) override;
    std::optional<QFont> ChooseFont(QWidget* owner, const QFont& font) override;
    std::optional<QColor> ChooseColor(QWidget* owner, const QColor& color) override;
    void Message(QWidget* owner, const QString& title, const QString& text) override;
};

// "caption|pattern|..." as a Qt name filter list ("caption (pattern);;..."); a lone caption
// gets the pattern its words name ("Файлы zor5" shows *.zor5, "Все файлы" everything).
QString QtNameFilters(const QString& filter);

}  // namespace kelmora
