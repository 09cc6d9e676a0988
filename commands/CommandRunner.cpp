#include "CommandRunner.h"

#include <new>

#include "files/FileIo.h"
#include "files/TextEncoding.h"

namespace kelmora {

bool CommandRunner::Run(const std::function<void()>& command) {
    if (busy_) return false;
    busy_ = true;
    struct Release {
        bool& flag;
        ~Release() { flag = false; }
    } release{busy_};
    try {
        command();
    } catch (const FileError& error) {
        PutWindowBack();
        frame_.Message(error.UserText());
    } catch (const std::bad_alloc&) {
        PutWindowBack();
        frame_.Message(u"Недостаточно памяти для этой операции");
    } catch (const std::exception& error) {
        PutWindowBack();
        frame_.Message(u"Ошибка: " + Utf8ToUtf16(error.what()));
    }
    return true;
}

void CommandRunner::PutWindowBack() {
    frame_.SetBusyCursor(false);
    frame_.SetStopHintVisible(false);
    frame_.SetProgressPosition(0);
    frame_.SetKeyReadOnly(false);
}

}  // namespace kelmora
