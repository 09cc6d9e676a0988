#include "CommandRunner.h"

#include <new>

#include "files/FileIo.h"
#include "texts/FileErrorText.h"
#include "texts/RunEndText.h"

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
        frame_.Message(FileErrorText(error));
    } catch (const std::bad_alloc&) {
        PutWindowBack();
        frame_.Message(kOutOfMemoryText);
    } catch (const std::exception& error) {
        PutWindowBack();
        frame_.Message(UnforeseenErrorText(error.what()));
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
