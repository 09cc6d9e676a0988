/*
 * Encrypts or decrypts one file into a new output and reports done, stopped, refused or failed.
 * Decrypting takes two steps: a look first reads a few leading bytes to recognise the form,
 * restore the name's suffix and check the key, and Decrypt then acts on that look and opens the
 * file again. Refusals are settled before an output is created. From then on a guard covers the
 * output until it is complete, and what became of an unfinished one is collected for the stopped
 * or failed result.
 */
#include "FileCipherRun.h"

#include <algorithm>
#include <array>

#include "CipherFile.h"
#include "OutputFile.h"
#include "OutputNames.h"
#include "RestoredName.h"
#include "StopPoll.h"
#include "UnfinishedOutputs.h"
#include "fileforms/FormHeader.h"
#include "files/FileIo.h"
#include "files/FileNames.h"
#include "files/FileSystem.h"

namespace kelmora {

namespace {

// The most that ProbeBytesWanted asks for. ReadProbe reads straight into an array of this size, so
// a larger count there needs a larger array here.
constexpr std::size_t kProbeSize = 105;

// The first bytes of the input, read once; what the length does not allow stays zero.
struct Probe {
    std::array<std::uint8_t, kProbeSize> bytes{};
    // The length of the whole input, not the count of bytes held above.
    std::int64_t length = 0;

    // The whole array goes to the marker test, also when fewer bytes were read, so the unread rest
    // must be zero.
    bool Has(FileForm form) const { return HasMarker(form, bytes.data(), bytes.size()); }
};

// How many of a file's first bytes its recognition looks at; the rest of the probe stays
// zero. Whatever the length beyond 105 bytes, the count is the same.
std::size_t ProbeBytesWanted(std::int64_t len, FileForm form, bool dropped) {
    // Stays 0 for a length of 33 or less, which Recognise refuses without looking at a marker.
    // Each count set below is smaller than the length it is set for, so the read stays inside the
    // file.
    std::size_t want = 0;
    switch (form) {
        case FileForm::Text:
            if (len > 105)
                want = 104;
            else if (len > 57)
                want = 57;
            else if (len > 33)
                want = 32;
            break;
        case FileForm::Digits:
            if (len > 105)
                want = 105;
            else if (len > 33)
                want = 32;
            break;
        case FileForm::Binary:
            // Only a dropped file is also tested for the other two markers, which takes more
            // bytes: one of 80 bytes gives 56, while the same file not dropped gives 33.
            if (dropped && len > 105)
                want = 104;
            else if (dropped && len > 57)
                want = 56;
            if (len > 33) want = std::max<std::size_t>(want, 33);
            break;
    }
    return want;
}

Probe ReadProbe(const std::filesystem::path& path, FileForm form, bool dropped) {
    Probe probe;
    File file = File::OpenRead(path);
    probe.length = file.Size();
    const std::size_t want = ProbeBytesWanted(probe.length, form, dropped);
    if (want > 0) file.ReadExact(probe.bytes.data(), want);
    file.Close();
    return probe;
}

Refusal NotEncrypted(FileForm asked) {
    return {RefusalId::NotEncrypted, asked};
}
Refusal OtherForm(FileForm asked, FileForm found) {
    return {RefusalId::OtherForm, asked, found};
}

// The recognition of the form asked for: nothing when the file is of that form, otherwise
// the refusal that says what it is.
std::optional<Refusal> Recognise(const Probe& probe, FileForm form, bool dropped,
                                 const std::u16string& inputExtension) {
    const std::int64_t len = probe.length;
    if (len == 0) return Refusal{RefusalId::EmptyInput, form};
    switch (form) {
        case FileForm::Text:
            if (len <= 33) return NotEncrypted(form);
            if (probe.Has(FileForm::Binary)) return OtherForm(form, FileForm::Binary);
            if (len > 105 && probe.Has(FileForm::Digits)) return OtherForm(form, FileForm::Digits);
            if (!probe.Has(FileForm::Text)) return NotEncrypted(form);
            return std::nullopt;
        case FileForm::Digits:
            if (len <= 33) return NotEncrypted(form);
            if (probe.Has(FileForm::Binary)) return OtherForm(form, FileForm::Binary);
            // Tested after the binary marker, so that a binary file of 40 bytes is still named as
            // one instead of being called not encrypted.
            if (len < 58) return NotEncrypted(form);
            if (probe.Has(FileForm::Text)) return OtherForm(form, FileForm::Text);
            if (!probe.Has(FileForm::Digits)) return NotEncrypted(form);
            return std::nullopt;
        case FileForm::Binary:
            if (len <= 33) return NotEncrypted(form);
            if (!probe.Has(FileForm::Binary)) {
                if (dropped && len > 57 && inputExtension == u".txt" && probe.Has(FileForm::Text))
                    return OtherForm(form, FileForm::Text);
                if (dropped && len > 105 && probe.Has(FileForm::Digits))
                    return OtherForm(form, FileForm::Digits);
                return NotEncrypted(form);
            }
            return std::nullopt;
    }
    // Reached only when the form is none of the three values above, as each case returns by
    // itself.
    return std::nullopt;
}

// The end of a stopped or failed run, once its unfinished output has gone (the guard's scope
// is left): removed, or named where it could not be.
RunStopped Stopped(UnfinishedOutputs& unfinished) {
    return RunStopped{unfinished.TakeKept(), {}, unfinished.TakeRemoved()};
}
RunFailed Failed(const FileError& error, UnfinishedOutputs& unfinished) {
    return RunFailed{error, unfinished.TakeKept(), {}, unfinished.TakeRemoved()};
}

}  // namespace

Outcome Encrypt(const EncryptFileRequest& request, RunningKey key, IRunProgress& progress) {
    if (OutputTaken(request.Output)) {
        return Refusal{RefusalId::OutputExists, request.Form, request.Form, true, request.Output};
    }
    progress.WorkStarting();
    LearnCreationMask();
    // Outlives the try block, because the guard inside reports to it on leaving and the results
    // below are built from it.
    UnfinishedOutputs unfinished;
    try {
        File in = File::OpenRead(request.Source);
        const std::int64_t size = in.Size();
        // Leaves before an output exists, so there is nothing to clean up. WriteEncrypted needs at
        // least one byte.
        if (size == 0) {
            in.Close();
            return Refusal{RefusalId::EmptyInput, request.Form};
        }
        FileProgress bar(progress, size);
        // Declared before the output, so that the output is closed before it goes.
        std::optional<UnfinishedOutput> guard;
        // Owner-only until complete: a partial file is nobody else's to read.
        File out = File::CreateNew(request.Output, /*ownerOnly=*/true);
        // Set only once the file has been created: if CreateNew throws, the guard is empty and
        // whatever stands at that path is left alone.
        guard.emplace(request.Output, unfinished);
        StopPoll poll(progress, StopPoll::kCipherLimit);
        // Made from StrengthCounts of the strength, just as LookAtProbe tests it. The two must
        // change together, or the right key would be refused.
        const KeyCheck check(key.Material, StrengthCounts(request.Strength));
        const bool done =
            WriteEncrypted(in, size, out, request.Form, key.Material, key.Index, request.Strength,
                           check, ExtensionOf(request.Source), poll, bar);
        in.Close();
        if (done) {
            // Completing comes before Finished, so that an error thrown here still finds the guard
            // in charge of the output.
            CompleteOutput(out, request.Output);
            guard->Finished();
            return RunDone{};
        }
    } catch (const FileError& error) {
        // The output and then the guard have already been destroyed on the way to this handler, so
        // the outcome of the cleanup is known here.
        return Failed(error, unfinished);
    }
    // A stop leaves the try block without Finished, so the guard has dealt with the partial file
    // by now.
    return Stopped(unfinished);
}

namespace {

EncryptedFileLook LookAtProbe(const Probe& probe, const std::filesystem::path& input, FileForm form,
                              bool dropped, const KeyMaterial& key, int strength) {
    const std::u16string extension = ExtensionOf(input);
    // Gives Recognise the form it compares with: an extension of "TXT" becomes ".txt", and none
    // stays empty.
    const std::u16string inputExtension = AsciiLower(extension.empty() ? u"" : u"." + extension);
    EncryptedFileLook look;
    look.Length = probe.length;
    look.Refused = Recognise(probe, form, dropped, inputExtension);
    // The header is decoded only for a recognised form; a refused look keeps its initial suffix
    // and key result.
    if (look.Refused) return look;
    const StoredHeader header = ReadHeaderBlock(key, DecodeHeaderBlock(form, probe.bytes.data()));
    look.RestoredSuffix = RestoredSuffix(
        header, form, probe.bytes[static_cast<std::size_t>(HeaderLength(form) - 1)], input);
    // The suffix above is kept even when this is false, so a caller must read the two together.
    look.KeyOpens = KeyCheckMatches(key, header.KeyCheck, StrengthCounts(strength));
    return look;
}

}  // namespace

EncryptedFileLook LookAtEncrypted(const std::filesystem::path& input, FileForm form, bool dropped,
                                  const KeyMaterial& key, int strength) {
    Probe probe;
    try {
        probe = ReadProbe(input, form, dropped);
    } catch (const FileError& error) {
        EncryptedFileLook look;
        // Kept in the look instead of thrown; Decrypt later turns it into a failed run.
        look.Failure = error;
        return look;
    }
    return LookAtProbe(probe, input, form, dropped, key, strength);
}

EncryptedFileLook LookAtEncryptedHead(const std::uint8_t* head, std::size_t size, FileForm form,
                                      const KeyMaterial& key, int strength) {
    Probe probe;
    // A stream longer than its head is seen as one byte longer than the probe, which the
    // recognition cannot tell from any longer one.
    probe.length = static_cast<std::int64_t>(std::min(size, kProbeSize + 1));
    const std::size_t want = std::min(ProbeBytesWanted(probe.length, form, false), size);
    std::copy(head, head + want, probe.bytes.begin());
    return LookAtProbe(probe, {}, form, false, key, strength);
}

Outcome Decrypt(const DecryptFileRequest& request, const EncryptedFileLook& look, RunningKey key,
                IRunProgress& progress) {
    // Failure goes first, since after a failed read the look's other fields were not filled in. A
    // taken output is reported ahead of a wrong key.
    if (look.Failure) return RunFailed{*look.Failure, {}, {}};
    if (look.Refused) return *look.Refused;
    if (OutputTaken(request.Output)) {
        return Refusal{RefusalId::OutputExists, request.Form, request.Form, false, request.Output};
    }
    if (!look.KeyOpens) return Refusal{RefusalId::WrongKey, request.Form};
    progress.WorkStarting();
    LearnCreationMask();
    UnfinishedOutputs unfinished;
    try {
        File in = File::OpenRead(request.Input);
        const std::int64_t length = in.Size();
        // The file was closed after the look. Another length, shorter or longer, means that the
        // look no longer describes it, so the run ends before creating an output.
        if (length != look.Length) throw FileError(FileOp::Shrank, request.Input, 0);
        std::optional<UnfinishedOutput> guard;
        File out = File::CreateNew(request.Output, /*ownerOnly=*/true);
        guard.emplace(request.Output, unfinished);
        // The length counts bytes of the encrypted form, several of which may stand for one plain
        // byte, so the units per byte go with it. Encrypt counts plain bytes and needs no such
        // factor.
        FileProgress bar(progress, length, UnitsPerByte(request.Form));
        StopPoll poll(progress, StopPoll::kCipherLimit);
        const bool done = WriteDecrypted(in, length, request.Form, out, key.Material, key.Index,
                                         request.Strength, poll, bar);
        in.Close();
        if (done) {
            // Same order as in Encrypt: the guard lets go only after completion has succeeded.
            CompleteOutput(out, request.Output);
            guard->Finished();
            return RunDone{};
        }
    } catch (const FileError& error) {
        return Failed(error, unfinished);
    }
    return Stopped(unfinished);
}

}  // namespace kelmora
