#pragma once

#include <QColor>
#include <QFont>
#include <QSettings>
#include <QString>
#include <filesystem>
#include <optional>

namespace kelmora {

// The notepad's settings file "Блокнот.ini" in the start folder: plain keys "ab1" ... "ab10"
// under the section [fon1], integers in decimal. Every write reaches the file at once.
class NotepadSettings {
  public:
    explicit NotepadSettings(const std::filesystem::path& startDir);

    static std::filesystem::path FilePath(const std::filesystem::path& startDir);
    bool Exists() const;

    // A missing key, or a value that is not a whole number, reads as `fallback`.
    int ReadInt(const char* key, int fallback);
    QString ReadString(const char* key);

    // False when the file could not be written.
    bool WriteInt(const char* key, int value);
    bool WriteString(const char* key, const QString& value);

  private:
    static QString Key(const char* key);
    bool Sync();

    std::filesystem::path path_;
    QSettings settings_;
};

// Colours as the settings file keeps them: 0x00BBGGRR.
int ColourValue(const QColor& colour);
QColor ColourFromValue(int value);

// The style codes 1 to 16 of the four style flags, one code for each combination.
int FontStyleCode(const QFont& font);
// Sets the flags of a code; false (and the font unchanged) for any other value.
bool ApplyFontStyleCode(QFont& font, int code);

}  // namespace kelmora
