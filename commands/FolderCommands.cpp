#include "FolderCommands.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "BusyLook.h"
#include "CipherFile.h"
#include "FileIo.h"
#include "FileNames.h"
#include "FolderChoice.h"
#include "FolderWalk.h"
#include "KeyStep.h"
#include "RestoredName.h"
#include "fileforms/FormHeader.h"

namespace kelmora {

namespace {

enum class TFileOutcome { PassedOver, Done, Stopped };

std::u16string Decimal(std::int32_t n) {
    const std::string digits = std::to_string(n);
    return std::u16string(digits.begin(), digits.end());
}

// The start that both folder commands share: the key box read-only, the status and the
// counters hidden, the key, the choice of folders. Nothing when the command ended there.
std::optional<TFolderChoice> StartFolderRun(TRunState& state, ICommandFrame& frame,
                                            TDropAction action) {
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
TFileOutcome EncryptTreeFile(const TFolder& source, const std::filesystem::path& name,
                             const TFolder& outputFolder, const std::filesystem::path& outputName,
                             TRunState& state, int strength, TStopPoll& poll,
                             ICommandFrame& frame) {
    const std::u16string extension = ExtensionOf(name);
    TFile in = TFile::OpenListedFile(source, name);
    const std::int64_t size = in.Size();
    if (size == 0) {
        in.Close();
        return TFileOutcome::PassedOver;
    }
    TFile out = TFile::CreateNew(outputFolder, outputName);
    TProgress progress(frame, size);
    const bool done = WriteEncrypted(in, size, out, ffBinary, state.Key, state.KeyIndex, strength,
                                     extension, poll, progress);
    out.Close();
    in.Close();
    progress.Reset();
    return done ? TFileOutcome::Done : TFileOutcome::Stopped;
}

// Only a regular file of the new tree is replaced; nothing is written through a link. A name
// the system cannot look at is an output that cannot be created.
bool MayReplace(const TFolder& outputFolder, const std::filesystem::path& name) {
    return outputFolder.TypeOf(name, TFileOp::Create) != TEntryType::Other;
}

// One file of the decryption walk: recognised by its content, decrypted into `outputFolder`
// under its restored name when it is a binary-form file that the key and strength open.
TFileOutcome DecryptTreeFile(const TFolder& source, const std::filesystem::path& name,
                             const TFolder& outputFolder, TRunState& state, int strength,
                             TStopPoll& poll, ICommandFrame& frame) {
    constexpr int kHead = HeaderLength(ffBinary);
    TFile in = TFile::OpenListedFile(source, name);
    const std::int64_t length = in.Size();
    if (length <= kHead) return TFileOutcome::PassedOver;
    std::array<std::uint8_t, kHead> head{};
    in.ReadSome(head.data(), head.size());
    if (!HasMarker(ffBinary, head.data(), head.size())) return TFileOutcome::PassedOver;

    const TStoredHeader header =
        ReadHeaderBlock(state.Key, DecodeHeaderBlock(ffBinary, head.data()));
    std::filesystem::path outputName = BaseNameOf(name);
    outputName += Utf16ToPath(RestoredSuffix(header, ffBinary, head[kHead - 1]));
    const bool opens = KeyCheckMatches(state.Key, header.KeyCheck, StrengthCounts(strength));
    if (!opens || !MayReplace(outputFolder, outputName)) return TFileOutcome::PassedOver;

    TFile out = TFile::CreateOrReplace(outputFolder, outputName);
    TProgress progress(frame, length);
    const bool done = WriteDecrypted(in, length, ffBinary, out, state.Key, state.KeyIndex, strength,
                                     poll, progress);
    out.Close();
    in.Close();
    progress.Reset();
    return done ? TFileOutcome::Done : TFileOutcome::Stopped;
}

}  // namespace

void EncryptFolder(TRunState& state, ICommandFrame& frame) {
    const std::optional<TFolderChoice> choice = StartFolderRun(state, frame, daEncrypt);
    if (!choice) return;
    const int strength = frame.Options().Strength;  // for the whole run
    TBusyLook busyLook(frame);

    // Hidden entries stay out; every file restarts the poll counter.
    std::int32_t total = 0;
    std::int32_t encrypted = 0;
    bool stopped = false;
    TStopPoll poll(frame, TStopPoll::kCipherLimit);
    WalkFolderTree(
        choice->source, choice->top, false,
        [&](const TFolder& source, const std::filesystem::path& name, const TFolder& outputFolder) {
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
                case TFileOutcome::Done:
                    ++encrypted;
                    break;
                case TFileOutcome::PassedOver:
                    break;
                case TFileOutcome::Stopped:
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
        frame.SetStatusVisible(TStatusLabel::Done, true);
    }
}

void DecryptFolder(TRunState& state, ICommandFrame& frame) {
    const std::optional<TFolderChoice> choice = StartFolderRun(state, frame, daDecrypt);
    if (!choice) return;
    const int strength = frame.Options().Strength;  // for the whole run
    TBusyLook busyLook(frame);

    // Hidden entries are walked; the poll counter runs over the whole run.
    std::int32_t total = 0;
    std::int32_t decrypted = 0;
    bool stopped = false;
    TStopPoll poll(frame, TStopPoll::kCipherLimit);
    WalkFolderTree(
        choice->source, choice->top, true,
        [&](const TFolder& source, const std::filesystem::path& name, const TFolder& outputFolder) {
            if (frame.StopRequested()) return !(stopped = true);
            ++total;
            switch (DecryptTreeFile(source, name, outputFolder, state, strength, poll, frame)) {
                case TFileOutcome::Done:
                    ++decrypted;
                    break;
                case TFileOutcome::PassedOver:
                    break;
                case TFileOutcome::Stopped:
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
    if (decrypted > 0) frame.SetStatusVisible(TStatusLabel::Done, true);
    if (total > 0) {
        frame.SetCounters(u"Всего файлов  " + Decimal(total),
                          u"Дешифровано файлов  " + Decimal(decrypted));
        frame.SetCounterPanelVisible(true);
    }
}

}  // namespace kelmora
