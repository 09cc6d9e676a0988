/*
 * Keeps the notepad's look in an INI file through QSettings and translates colours and font styles
 * to and from the integers stored there. Reads and writes put the section in front of the key; a
 * read falls back when the value is missing or malformed, and a write is synced at once so that
 * its result tells whether the file took it. The colour and style functions are independent of the
 * file and work on values alone.
 */
#include "NotepadSettings.h"

#include <QStringList>
#include <array>

#include "files/FileNames.h"
#include "platform/PathText.h"

using namespace Qt::StringLiterals;

namespace kelmora {

namespace {

// Rows of the table below must stay in code order without gaps: FontStyleCode searches them, but
// ApplyFontStyleCode takes row code - 1, so code 7 is row 6, bold italic.
struct StyleCode {
    int code;
    bool bold, italic, underline, strikeOut;
};

// The settings file's style codes; every combination of the four flags has one.
constexpr std::array<StyleCode, 16> kStyleCodes = {{
    {1, false, false, false, false},
    {2, true, false, false, false},
    {3, false, true, false, false},
    {4, false, false, true, false},
    {5, false, false, false, true},
    {6, true, true, true, true},
    {7, true, true, false, false},
    {8, true, false, true, false},
    {9, true, false, false, true},
    {10, true, true, true, false},
    {11, true, true, false, true},
    {12, false, true, true, true},
    {13, true, false, true, true},
    {14, false, true, false, true},
    {15, false, true, true, false},
    {16, false, false, true, true},
}};

}  // namespace

// settings_ is built from path_, so path_ must stay declared before it in the class.
NotepadSettings::NotepadSettings(const std::filesystem::path& startDir)
    : path_(FilePath(startDir)), settings_(QStringFromPath(path_), QSettings::IniFormat) {}

std::filesystem::path NotepadSettings::FilePath(const std::filesystem::path& startDir) {
    return startDir / Utf16ToPath(u"Блокнот.ini");
}

bool NotepadSettings::Exists() const {
    // With an error code a failed lookup counts as "no file" instead of throwing.
    std::error_code ec;
    return std::filesystem::exists(path_, ec);
}

QString NotepadSettings::Key(const char* key) {
    return u"fon1/"_s + QString::fromLatin1(key);
}

int NotepadSettings::ReadInt(const char* key, int fallback) {
    // A value this program wrote may still be held as a number; one read from the file is text.
    const QVariant value = settings_.value(Key(key));
    if (!value.isValid()) return fallback;
    bool whole = false;
    // " 12 " reads as 12; "12.5", an empty text or a number too large for int gives the fallback.
    const int number = value.toString().trimmed().toInt(&whole, 10);
    return whole ? number : fallback;
}

QString NotepadSettings::ReadString(const char* key) {
    const QVariant value = settings_.value(Key(key));
    // An unquoted comma makes the INI reader see a list; the name is what the line said.
    if (value.typeId() == QMetaType::QStringList) return value.toStringList().join(u", "_s);
    return value.toString();
}

bool NotepadSettings::WriteInt(const char* key, int value) {
    settings_.setValue(Key(key), value);
    return Sync();
}

bool NotepadSettings::WriteString(const char* key, const QString& value) {
    settings_.setValue(Key(key), value);
    return Sync();
}

bool NotepadSettings::Sync() {
    settings_.sync();
    return settings_.status() == QSettings::NoError;
}

int ColourValue(const QColor& colour) {
    // Red is the lowest byte: red 255 with green 128 and blue 0 gives 255 + 32768 = 33023. Alpha
    // is dropped.
    return colour.red() | colour.green() << 8 | colour.blue() << 16;
}

QColor ColourFromValue(int value) {
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

int FontStyleCode(const QFont& font) {
    for (const StyleCode& style : kStyleCodes) {
        // bold() is true for any weight above medium, so a demi-bold font is stored as bold and
        // comes back as plain bold.
        if (style.bold == font.bold() && style.italic == font.italic() &&
            style.underline == font.underline() && style.strikeOut == font.strikeOut()) {
            return style.code;
        }
    }
    return 1;  // not reached: the table holds every combination
}

bool ApplyFontStyleCode(QFont& font, int code) {
    // Checked before the table is indexed; a 0, as read for a missing style key, leaves the font
    // alone.
    if (code < 1 || code > static_cast<int>(kStyleCodes.size())) return false;
    const StyleCode& style = kStyleCodes[static_cast<std::size_t>(code - 1)];
    font.setBold(style.bold);
    font.setItalic(style.italic);
    font.setUnderline(style.underline);
    font.setStrikeOut(style.strikeOut);
    return true;
}

}  // namespace kelmora
