/*
 * Encrypts or decrypts one stream from request to outcome, writing to the caller's stream or to a
 * new file. Refusals come before WorkStarting and before the output is touched; after that the
 * body functions pull from the source and push into one RunOutput, and how they end decides
 * whether the output is completed or abandoned. For decryption the caller first reads an
 * EncryptedStreamHead and looks at it with the key, then hands both on, since those bytes have
 * already left the source.
 */
#include "StreamCipherRun.h"

#include <utility>
#include <vector>

#include "OutputFile.h"
#include "StopPoll.h"
#include "StreamBody.h"
#include "UnfinishedOutputs.h"
#include "files/FileIo.h"

namespace kelmora {

namespace {

// A head read in full thus holds the whole digit-form header and at least one byte after it.
static_assert(kEncryptedHeadSize > HeaderLength(FileForm::Digits));

// The output of a stream run: the caller's stream, or a new file made at the first byte, so
// that a run that writes nothing leaves nothing behind.
class RunOutput final : public ByteSink {
  public:
    explicit RunOutput(const StreamOutput& output) : output_(output) {}

    // Does nothing for a caller's stream or once the file exists, so Write can call it for every
    // piece.
    void Make() {
        if (!output_.Stream && !file_) file_.emplace(File::CreateNew(output_.File, true));
    }
    void Write(const std::uint8_t* data, std::size_t n) override {
        if (output_.Stream) return output_.Stream->Write(data, n);
        Make();
        file_->WriteAll(data, n);
    }
    void Complete() override {
        if (output_.Stream) return output_.Stream->Complete();
        if (file_) CompleteOutput(*file_, output_.File);
    }
    // A stop or a failure: the file it made goes, closed first, so that nothing cut short
    // passes for a whole file; one that cannot be removed is named as kept.
    void Abandon(UnfinishedOutputs& unfinished) {
        // What a caller's stream has already received stays there.
        if (!file_) return;
        file_.reset();
        const UnfinishedOutput gone(output_.File, unfinished);
    }

  private:
    // Only a reference: the request must outlive this object.
    const StreamOutput& output_;
    std::optional<File> file_;
};

// A caller's stream has no name that could be taken, so only a file output is checked.
std::optional<Outcome> TakenOutput(const StreamOutput& output, FileForm form, bool encrypt) {
    if (output.Stream || !OutputTaken(output.File)) return std::nullopt;
    return Outcome(Refusal{RefusalId::OutputExists, form, form, encrypt, output.File});
}

Outcome Ended(StreamEnd end, RunOutput& out, FileForm form) {
    switch (end) {
        case StreamEnd::Done:
            out.Complete();
            return RunDone{};
        case StreamEnd::Stopped: {
            UnfinishedOutputs unfinished;
            out.Abandon(unfinished);
            return RunStopped{unfinished.TakeKept(), {}, unfinished.TakeRemoved()};
        }
        // Encryption reports this before it writes the header, so no file was made and none needs
        // removing.
        case StreamEnd::Empty:
            break;
    }
    return Refusal{RefusalId::EmptyInput, form};
}

RunFailed Failed(const FileError& error, RunOutput& out) {
    UnfinishedOutputs unfinished;
    out.Abandon(unfinished);
    return RunFailed{error, unfinished.TakeKept(), {}, unfinished.TakeRemoved()};
}

}  // namespace

Outcome EncryptStream(const EncryptStreamRequest& request, RunningKey key, IRunProgress& progress) {
    if (auto taken = TakenOutput(request.Output, request.Form, true)) return std::move(*taken);
    progress.WorkStarting();
    RunOutput out(request.Output);
    try {
        FileProgress bar(progress, request.Length.value_or(FileProgress::kUnknownLength));
        StopPoll poll(progress, StopPoll::kCipherLimit);
        std::int64_t length = 0;
        const StreamEnd end =
            EncryptStreamBody(request.Source, out, request.Form, key.Material, key.Index,
                              request.Strength, request.Extension, progress, poll, bar, length);
        // Completing happens inside the try, so a FileError while syncing or closing also abandons
        // the file.
        return Ended(end, out, request.Form);
    } catch (const FileError& error) {
        return Failed(error, out);
    }
}

EncryptedStreamHead::EncryptedStreamHead(ByteSource& source)
    : size_(ReadFull(source, bytes_.data(), bytes_.size())) {}

EncryptedFileLook EncryptedStreamHead::Look(FileForm form, const KeyMaterial& key,
                                            int strength) const {
    return LookAtEncryptedHead(bytes_.data(), size_, form, key, strength);
}

Outcome DecryptStream(const DecryptStreamRequest& request, const EncryptedFileLook& look,
                      RunningKey key, IRunProgress& progress) {
    // The order decides what is reported: an existing output is named before a wrong key.
    if (look.Failure) return RunFailed{*look.Failure, {}, {}};
    if (look.Refused) return *look.Refused;
    if (auto taken = TakenOutput(request.Output, request.Form, false)) return std::move(*taken);
    if (!look.KeyOpens) return Refusal{RefusalId::WrongKey, request.Form};
    progress.WorkStarting();
    RunOutput out(request.Output);
    try {
        // Made before any body byte arrives, so an encrypted empty body still yields an empty
        // file.
        out.Make();
        // The body begins in the head, just past the form's header.
        const std::size_t header = HeaderLength(request.Form);
        HeldSource body(request.Head.Bytes() + header, request.Head.Size() - header,
                        request.Source);
        // The bar counts plain bytes: in the digit form a Length of 49152 gives the maximum 49152
        // / 4 = 12288, one full block's step.
        FileProgress bar(progress, request.Length.value_or(FileProgress::kUnknownLength),
                         UnitsPerByte(request.Form));
        StopPoll poll(progress, StopPoll::kCipherLimit);
        return Ended(DecryptStreamBody(body, request.Form, out, key.Material, key.Index,
                                       request.Strength, progress, poll, bar),
                     out, request.Form);
    } catch (const FileError& error) {
        return Failed(error, out);
    }
}

}  // namespace kelmora
