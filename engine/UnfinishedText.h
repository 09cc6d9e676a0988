#pragma once

#include <string>

#include "Outcome.h"

namespace kelmora {

// The end of a stopped one-file run: "Процесс прерван. Незавершённый файл удалён: " and the
// file's name once it is gone; where it could not be removed, the request to delete it and
// its name.
std::u16string StoppedFileText(const Outcome& outcome);

// What a stopped or failed run did with its unfinished outputs, one line for each, each line
// after a CR LF: "Незавершённый файл удалён: " for an output removed, "Не завершено: " for
// what is left (a file that could not be removed, the new tree's top).
std::u16string UnfinishedLines(const Outcome& outcome);
// Only the outputs removed: the stop of a tree run, whose message already asks the user to
// look at the new tree.
std::u16string RemovedLines(const Outcome& outcome);

}  // namespace kelmora
