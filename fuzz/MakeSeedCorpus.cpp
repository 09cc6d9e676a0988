// Writes the seed corpus of the fuzz targets: encrypted files of every form made with the
// fuzz key (as the golden vectors are made), a few key files and letter and digit texts.
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "FuzzKey.h"
#include "engine/KeyFileText.h"
#include "fileforms/FormTables.h"
#include "support/EncryptedImage.h"

using namespace kelmora;

namespace {
void Write(const std::filesystem::path& path, const std::string& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}
}  // namespace

int main(int argc, char** argv) {
    const std::filesystem::path root = argc > 1 ? argv[1] : "corpus";
    const char* forms[] = {"binary", "text", "digits"};
    for (FileForm form : {FileForm::Binary, FileForm::Text, FileForm::Digits}) {
        for (std::size_t length : {1u, 7u, 200u}) {
            std::string body(length, '\0');
            for (std::size_t i = 0; i < length; ++i) body[i] = static_cast<char>(i * 37 + 11);
            for (std::u16string ext : {std::u16string(u"doc"), std::u16string(u"markdown")}) {
                std::int32_t keyIndex = 0;
                Write(root / "form_reading" /
                          (std::string(forms[static_cast<int>(form)]) + "-" +
                           std::to_string(length) + "-" + std::to_string(ext.size())),
                      EncryptImage(fuzzing::FuzzKey(), keyIndex, 5, form, ext, body));
            }
        }
    }
    for (std::u16string note :
         {std::u16string(u"Заметка\r\nвторая строка"), std::u16string(6145, u'ж')}) {
        std::string body;
        for (char16_t c : note) body += {static_cast<char>(c & 0xFF), static_cast<char>(c >> 8)};
        std::int32_t keyIndex = 0;
        Write(root / "note_reader" / ("note-" + std::to_string(note.size())),
              EncryptImage(fuzzing::FuzzKey(), keyIndex, 5, FileForm::Binary, u"txt", body));
    }
    Write(root / "note_reader" / "last-note-path", std::string("/\0t\0m\0p\0/\0n\0", 12));
    Write(root / "key_file" / "utf16le", EncodeKeyFile(u"Ключ\r\nвторая строка"));
    Write(root / "key_file" / "utf8", "\xEF\xBB\xBFключ\nдва\r");
    Write(root / "key_file" / "cp1251", "\xCA\xEB\xFE\xF7\r\n");
    for (std::u16string key : {std::u16string(u"Q"), std::u16string(u"龍鳳麟龜鷹鸞"),
                               std::u16string(u"пароль\tс табуляцией")}) {
        std::string bytes;
        for (char16_t c : key) bytes += {static_cast<char>(c & 0xFF), static_cast<char>(c >> 8)};
        Write(root / "key_material" / ("key-" + std::to_string(key.size())), bytes);
    }
    Write(root / "decoders" / "letters",
          std::string("\x07\x40", 2) + "bnjzxsckfvthpoaytxfjsvyz\r\nnbpohcka");
    Write(root / "decoders" / "digits",
          std::string("\x03\x20", 2) + "8176214501282526\r\n2392351942935083");
    // Texts of several vectors for the SSSE3 and AVX2 decoders: line breaks as the writer
    // puts them, a character outside the alphabet in a vector, a byte left half read at a
    // vector's end and at a chunk's end, and a capacity that ends the decoding early.
    std::string letters, digits;
    for (int i = 0; i < 700; ++i) {
        letters += formtables::kHighNibbleLetters[(i * 7) % 16];
        digits += std::string_view(i % 2 ? formtables::kLowNibbleFirstDigits
                                         : formtables::kHighNibbleSecondDigits)
                      .substr(static_cast<std::size_t>(i % 13), 2);
        if (i % 64 == 63) letters += "\r\n";
        if (i % 50 == 49) digits += "\r\n";
    }
    Write(root / "decoders" / "letters-vectors", std::string("\x2F\xFF", 2) + letters);
    Write(root / "decoders" / "letters-foreign",
          std::string("\x40\x60", 2) + letters.substr(0, 45) + "Q" + letters.substr(45, 200) +
              "\xD0\x96" + letters.substr(300, 131));
    Write(root / "decoders" / "letters-odd",
          std::string("\x20\xFF", 2) + letters.substr(0, 33) + " " + letters.substr(33, 400));
    Write(root / "decoders" / "digits-vectors", std::string("\x4F\xFF", 2) + digits);
    Write(root / "decoders" / "digits-foreign", std::string("\x7F\x30", 2) + digits.substr(0, 61) +
                                                    "x" + digits.substr(61, 300) + "-" +
                                                    digits.substr(400, 403));
    return 0;
}
