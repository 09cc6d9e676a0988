/*
 * Turns program text into UTF-8 fit for a terminal and writes it to standard error. UTF-16 text
 * goes directly to TerminalText, while UTF-8 text first passes through ProgramText, which widens
 * LF to CR LF, because TerminalText keeps a line break only as that pair and escapes a lone LF.
 * The closing newline is added after escaping, so it stays a real line end.
 */
#include "ErrorText.h"

#include <string>

#include "files/Console.h"
#include "files/TextEncoding.h"

namespace kelmora::cli {

namespace {

// True for what a terminal takes as a command rather than a character: the C0 controls,
// DEL and the C1 controls.
bool IsControl(char16_t unit) {
    return unit < 0x20 || (unit >= 0x7F && unit <= 0x9F);
}

void AppendEscaped(std::u16string& out, char16_t unit) {
    switch (unit) {
        case u'\t':
            out += u"\\t";
            return;
        case u'\n':
            out += u"\\n";
            return;
        case u'\r':
            out += u"\\r";
            return;
        default:
            break;
    }
    // The first shift selects the top digit: 0x1B starts at shift 4, yielding 1 and then B, so the
    // result is \x1B.
    constexpr char16_t kHex[] = u"0123456789ABCDEF";
    out += unit <= 0xFF ? u"\\x" : u"\\u";
    for (int shift = unit <= 0xFF ? 4 : 12; shift >= 0; shift -= 4)
        out += kHex[(unit >> shift) & 0xF];
}

}  // namespace

std::string TerminalText(std::u16string_view text) {
    std::u16string shown;
    shown.reserve(text.size() + 1);
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The length is tested before the next unit is read, so a CR at the very end is escaped as
        // \r.
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
            shown += u'\n';
            ++i;
        } else if (IsControl(text[i])) {
            AppendEscaped(shown, text[i]);
        } else {
            shown += text[i];
        }
    }
    return Utf16ToUtf8(shown);
}

namespace {

// UTF-8 text with single-LF line breaks as a text of the program.
std::u16string ProgramText(std::string_view utf8) {
    std::u16string text;
    for (const char16_t unit : Utf8ToUtf16(utf8)) {
        if (unit == u'\n') text += u'\r';
        text += unit;
    }
    return text;
}

}  // namespace

void PrintError(std::u16string_view text) {
    WriteAllBytes(kStandardError,
                  TerminalText(std::u16string(kMessagePrefix) + std::u16string(text)) + '\n');
}

void PrintError(std::string_view utf8) {
    PrintError(std::u16string_view(ProgramText(utf8)));
}

void PrintLine(std::string_view utf8) {
    WriteAllBytes(kStandardError, TerminalText(ProgramText(utf8)) + '\n');
}

}  // namespace kelmora::cli
