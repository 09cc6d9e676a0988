#include "FolderCommands.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "BusyLook.h"
#include "engine/CipherFile.h"
#include "files/FileIo.h"
#include "files/FileNames.h"
#include "FolderChoice.h"
#include "engine/FolderWalk.h"
#include "KeyStep.h"
#include "engine/RestoredName.h"
#include "fileforms/FormHeader.h"

namespace kelmora {

namespace {

enum class FileOutcome { PassedOver, Done, Stopped };

std::u16string Decimal(std::int32_t n) {
    const std::string digits = std::to_string(n);
    return std::u16string(digits.begin(), digits.end());
}

// The start that both folder commands share: the key box read-only, the status and the
// counters hidden, the key, the choice of folders. Nothing when the command ended there.
std::optional<FolderChoice> StartFolderRun(RunState& state, ICommandFrame& frame,
                                            DropAction action) {
    frame.SetKeyReadOnly(true);
    HideStatusLabels(frame);
    frame.SetCounterPanelVisible(false);
    if (!KeyReady(state, frame)) {
        GiveUp(frame);
        return std::nullopt;
    }
    auto choice = ChooseFolders(state, frame, action);
    if (!choice) GiveUp(frame);
    return choice;
}

// One file of the encryption walk into a new binary-form file; an empty one makes nothing.
FileOutcome EncryptTreeFile(const Folder& source, const std::filesystem::path& name,
                             const Folder& outputFolder, const std::filesystem::path& outputName,
                             RunState& state, int strength, StopPoll& poll,
                             ICommandFrame& frame) {
    const std::u16string extension = ExtensionOf(name);
    File in = File::OpenListedFile(source, name);
    const std::int64_t size = in.Size();
    if (size == 0) {
        in.Close();
        return FileOutcome::PassedOver;
    }
    File out = File::CreateNew(outputFolder, outputName);
    FileProgress progress(frame, size);
    const bool done = WriteEncrypted(in, size, out, FileForm::Binary, state.Key, state.KeyIndex, strength,
                                     extension, poll, progress);
    out.Close();
    in.Close();
    progress.Reset();
    return done ? FileOutcome::Done : FileOutcome::Stopped;
}

// Only a regular file of the new tree is replaced; nothing is written through a link. A name
// the system cannot look at is an output that cannot be created.
bool MayReplace(const Folder& outputFolder, const std::filesystem::path& name) {
    return outputFolder.TypeOf(name, FileOp::Create) != EntryType::Other;
}

// One file of the decryption walk: recognised by its content, decrypted into `outputFolder`
// under its restored name when it is a binary-form file that the key and strength open.
FileOutcome DecryptTreeFile(const Folder& source, const std::filesystem::path& name,
                             const Folder& outputFolder, RunState& state, int strength,
                             StopPoll& poll, ICommandFrame& frame) {
    constexpr int kHead = HeaderLength(FileForm::Binary);
    File in = File::OpenListedFile(source, name);
    const std::int64_t length = in.Size();
    if (length <= kHead) return FileOutcome::PassedOver;
    std::array<std::uint8_t, kHead> head{};
    in.ReadSome(head.data(), head.size());
    if (!HasMarker(FileForm::Binary, head.data(), head.size())) return FileOutcome::PassedOver;

    const StoredHeader header =
        ReadHeaderBlock(state.Key, DecodeHeaderBlock(FileForm::Binary, head.data()));
    std::filesystem::path outputName = BaseNameOf(name);
    outputName += Utf16ToPath(RestoredSuffix(header, FileForm::Binary, head[kHead - 1]));
    const bool opens = KeyCheckMatches(state.Key, header.KeyCheck, StrengthCounts(strength));
    if (!opens || !MayReplace(outputFolder, outputName)) return FileOutcome::PassedOver;

    File out = File::CreateOrReplace(outputFolder, outputName);
    FileProgress progress(frame, length);
    const bool done = WriteDecrypted(in, length, FileForm::Binary, out, state.Key, state.KeyIndex, strength,
                                     poll, progress);
    out.Close();
    in.Close();
    progress.Reset();
    return done ? FileOutcome::Done : FileOutcome::Stopped;
}

}  // namespace

void EncryptFolder(RunState& state, ICommandFrame& frame) {
    const std::optional<FolderChoice> choice = StartFolderRun(state, frame, DropAction::Encrypt);
    if (!choice) return;
    const int strength = frame.Options().Strength;  // for the whole run
    BusyLook busyLook(frame);

    // Hidden entries stay out; every file restarts the poll counter.
    std::int32_t total = 0;
    std::int32_t encrypted = 0;
    bool stopped = false;
    StopPoll poll(frame, StopPoll::kCipherLimit);
    WalkFolderTree(
        choice->source, choice->top, false,
        [&](const Folder& source, const std::filesystem::path& name, const Folder& outputFolder) {
            // A close of the main window stops at the next block, also between small files.
            if (frame.StopRequested()) return !(stopped = true);
            poll.Restart();
            // "Формат" is read for every file: a change during the run counts from the next one.
            std::filesystem::path outputName = name;
            if (frame.Options().Format) outputName.replace_extension(".zor5");
            ++total;
            // Two sources that differ only in their extension: the later one is passed over.
            if (outputFolder.HoldsFile(outputName)) return true;
            switch (EncryptTreeFile(source, name, outputFolder, outputName, state, strength, poll,
                                    frame)) {
                case FileOutcome::Done:
                    ++encrypted;
                    break;
                case FileOutcome::PassedOver:
                    break;
                case FileOutcome::Stopped:
                    stopped = true;
                    break;
            }
            return !stopped;
        });

    busyLook.EndWork();
    frame.SetCounters(u"Всего файлов  " + Decimal(total),
                      u"Зашифровано файлов  " + Decimal(encrypted));
    frame.SetCounterPanelVisible(true);
    if (total == 0) {
        frame.Message(u"Шифровать нечего, нет файлов");
    } else if (stopped) {
        frame.Message(u"Процесс прерван. Удалите папки, файлы");
    } else {
        frame.SetStatusVisible(StatusLabel::Done, true);
    }
}

void DecryptFolder(RunState& state, ICommandFrame& frame) {
    const std::optional<FolderChoice> choice = StartFolderRun(state, frame, DropAction::Decrypt);
    if (!choice) return;
    const int strength = frame.Options().Strength;  // for the whole run
    BusyLook busyLook(frame);

    // Hidden entries are walked; the poll counter runs over the whole run.
    std::int32_t total = 0;
    std::int32_t decrypted = 0;
    bool stopped = false;
    StopPoll poll(frame, StopPoll::kCipherLimit);
    WalkFolderTree(
        choice->source, choice->top, true,
        [&](const Folder& source, const std::filesystem::path& name, const Folder& outputFolder) {
            if (frame.StopRequested()) return !(stopped = true);
            ++total;
            switch (DecryptTreeFile(source, name, outputFolder, state, strength, poll, frame)) {
                case FileOutcome::Done:
                    ++decrypted;
                    break;
                case FileOutcome::PassedOver:
                    break;
                case FileOutcome::Stopped:
                    stopped = true;
                    break;
            }
            return !stopped;
        });

    busyLook.EndWork();
    if (stopped) {
        frame.Message(u"Процесс прерван. Удалите папки, файлы");
        return;
    }
    if (decrypted > 0) frame.SetStatusVisible(StatusLabel::Done, true);
    if (total > 0) {
        frame.SetCounters(u"Всего файлов  " + Decimal(total),
                          u"Дешифровано файлов  " + Decimal(decrypted));
        frame.SetCounterPanelVisible(true);
    }
}

}  // namespace kelmora
