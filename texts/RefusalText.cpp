/*
 * Turns a refusal into the text the user reads. RefusalSentence picks the sentence by Id, asking
 * OtherFormText or OutputExistsText where the file form or the direction changes the wording, and
 * RefusalText adds the refused path below it. CliRefusalText goes through RefusalText too, for
 * refusals other than a wrong key, so a change of wording here shows on the command line as well.
 */
#include "RefusalText.h"

#include "TextParts.h"

namespace kelmora {

namespace {

// An encrypted file of `found` where `asked` was asked for: the option that opens it.
std::u16string OtherFormText(FileForm asked, FileForm found) {
    // The file's actual form decides which check box to name. For a Binary file the box to switch
    // off is the one that was on, so asking for Text names "Текст" and otherwise "Цифра" is named.
    switch (found) {
        case FileForm::Binary:
            return asked == FileForm::Text
                       ? u"Этот файл зашифрован, но не преобразован в текст\r\nвыключите флажок "
                         u"\"Текст\"."
                       : u"Этот файл зашифрован, но не преобразован в цифровой текст\r\nвыключите "
                         u"флажок \"Цифра\".";
        case FileForm::Text:
            // The binary form's own message names the text form as a text file.
            return asked == FileForm::Binary
                       ? u"Этот файл зашифрован и преобразован в текстовый файл, \r\nвключите "
                         u"флажок \"Текст\"."
                       : u"Этот файл зашифрован и преобразован в текст\r\nвключите флажок "
                         u"\"Текст\".";
        case FileForm::Digits:
            return u"Этот файл зашифрован и преобразован в цифровой текст\r\nвключите флажок "
                   u"\"Цифра\".";
    }
    return {};
}

std::u16string OutputExistsText(FileForm form, bool encrypt) {
    // Only encryption to Binary or Digits calls the existing file encrypted. Decryption gets the
    // plain sentence whatever the form, and so does encryption to Text.
    if (!encrypt || form == FileForm::Text) {
        // The text form's own message starts with a blank.
        return encrypt ? u" Файл с таким именем уже существует."
                       : u"Файл с таким именем уже существует.";
    }
    return u"Зашифрованный файл с таким именем уже существует.";
}

}  // namespace

namespace {

std::u16string RefusalSentence(const Refusal& refusal) {
    switch (refusal.Id) {
        case RefusalId::EmptyInput:
            return u"Файл не содержит информации";
        case RefusalId::OutputExists:
            return OutputExistsText(refusal.Form, refusal.Encrypting);
        case RefusalId::NotEncrypted:
            return refusal.Form == FileForm::Binary ? u"Этот файл не зашифрован"
                                                    : u"Этот текстовый файл не зашифрован";
        case RefusalId::OtherForm:
            // Form is the form asked for and Found the file's own; swapped, the user would be told
            // to set the wrong check box.
            return OtherFormText(refusal.Form, refusal.Found);
        case RefusalId::WrongKey:
            return u"С этим кодом файл не дешифруется";
        case RefusalId::OutputInSource:
            return u"Сохраните папку в другой папке";
        case RefusalId::FolderExists:
            return u"Папка с таким именем уже существует";
        case RefusalId::RootFolder:
            return u"Корневую папку диска удалить нельзя.";
        case RefusalId::MountPoint:
            return u"К этой папке подключена другая файловая система: её содержимое не "
                   u"удаляется, ничего не удалено.";
        case RefusalId::MountedFile:
            return u"Этот файл подключён сюда из другого места (точка монтирования): он не "
                   u"затирается, ничего не удалено.";
        case RefusalId::DroppedTreeInItself:
            return refusal.Encrypting
                       ? u"Эту папку нельзя шифровать перетаскиванием: новая папка оказалась бы "
                         u"внутри неё самой."
                       : u"Эту папку нельзя дешифровать перетаскиванием: новая папка оказалась "
                         u"бы внутри неё самой.";
    }
    // An Id without a case gives an empty sentence; RefusalText then still adds the subject, if
    // there is one.
    return {};
}

}  // namespace

std::u16string RefusalText(const Refusal& refusal) {
    std::u16string text = RefusalSentence(refusal);
    // The refusal's own words, then what it refuses, so that the user can find it.
    if (!refusal.Subject.empty()) text += u"\r\n" + Quoted(refusal.Subject);
    return text;
}

}  // namespace kelmora
