/*
 * Puts the wipe question on the terminal and compares the trimmed, lowercased answer with a short
 * list of yes words. Without a terminal, or when the reading is stopped or fails, the answer is
 * no.
 */
#include "WipePrompt.h"

#include <string>

#include "ErrorText.h"
#include "TerminalLine.h"
#include "cipher/SecretBytes.h"
#include "files/Console.h"
#include "files/TextEncoding.h"

namespace kelmora::cli {

namespace {

// Lower case for the answers that count: ASCII and the Russian alphabet.
char16_t LowerLetter(char16_t c) {
    if (c >= u'A' && c <= u'Z') return static_cast<char16_t>(c + 0x20);
    if (c >= u'А' && c <= u'Я') return static_cast<char16_t>(c + 0x20);
    // Ё (U+0401) lies outside А to Я and 0x50 below ё, so the shift by 0x20 does not fit it.
    if (c == u'Ё') return u'ё';
    return c;
}

}  // namespace

bool ConfirmsWipe(std::string_view answer) {
    std::u16string text = Utf8ToUtf16(answer);
    const auto first = text.find_first_not_of(u" \t");
    if (first == std::u16string::npos) return false;
    // For " да " first is 1 and the last letter is at 2, so the length is 2 - 1 + 1 = 2.
    text = text.substr(first, text.find_last_not_of(u" \t") - first + 1);
    for (char16_t& c : text) c = LowerLetter(c);
    return text == u"д" || text == u"да" || text == u"y" || text == u"yes";
}

bool AskWipeQuestion(std::u16string_view question, int passes) {
    const QuestionTerminal terminal;
    if (terminal.Fd() < 0) {
        PrintError(
            "Нет терминала для подтверждения: ничего не удалено (подтвердите заранее: --yes)");
        return false;
    }
    PrintError(question);
    const std::string prompt =
        "Проходов затирания: " + std::to_string(passes) + ". Удалить? [д/н] ";
    SecretBytes answer;
    const LineResult result = ReadTerminalLine(terminal.Fd(), prompt, /*echo=*/true, answer);
    if (result != LineResult::Line) {
        // At end of input ReadTerminalLine has already broken the line; otherwise the cursor may
        // still stand after the prompt.
        if (result != LineResult::EndOfInput) PrintLine("");
        return false;
    }
    return ConfirmsWipe(answer.view());
}

}  // namespace kelmora::cli
