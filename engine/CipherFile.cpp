#include "CipherFile.h"

#include <string>
#include <utility>

#include "BlockStream.h"
#include "fileforms/FormHeader.h"

namespace kelmora {

namespace {

// The source as it was when its size was taken: a file that grows or is written to in place
// while it is read gives an output that matches neither its old nor its new content, which
// must not be called done. (One that shrinks is caught by the short read.)
class SourceWatch {
  public:
    SourceWatch(const File& in, std::int64_t size) : in_(in), before_(in.ChangeStamp()) {
        if (before_.size != size) throw FileError(FileOp::ChangedWhileRead, in_.Path(), 0);
    }
    void ThrowIfChanged() const {
        if (!(in_.ChangeStamp() == before_)) {
            throw FileError(FileOp::ChangedWhileRead, in_.Path(), 0);
        }
    }

  private:
    const File& in_;
    File::Stamp before_;
};

}  // namespace

bool WriteEncrypted(File& in, std::int64_t size, File& out, FileForm form, const KeyMaterial& key,
                    std::int32_t& keyIndex, int strength, const KeyCheck& check,
                    std::u16string_view extension, StopPoll& poll, FileProgress& progress) {
    const SourceWatch watch(in, size);
    const HeaderBlock header = BuildHeaderBlock(key, check, extension);
    const std::string formHeader = FormHeader(form, header, extension.size());
    out.WriteAll(formHeader.data(), formHeader.size());
    BodyTransform body(key, keyIndex, strength, size);
    if (!EncryptBody(in, size, out, form, body, poll, progress)) return false;
    watch.ThrowIfChanged();
    return true;
}

bool WriteDecrypted(File& in, std::int64_t length, FileForm form, File& out, const KeyMaterial& key,
                    std::int32_t& keyIndex, int strength, StopPoll& poll, FileProgress& progress) {
    const std::int64_t dataStart = HeaderLength(form);
    const std::int64_t units = length - dataStart;
    const SourceWatch watch(in, length);
    in.Seek(dataStart);
    CipherRun run = MakeCipherRun(strength);
    const std::int64_t chunk = std::int64_t{kDataBlockSize} * UnitsPerByte(form);
    if (units < chunk) run.PassCount = ShortBodyPassCount(form, units);
    BodyTransform body(key, keyIndex, std::move(run));
    if (!DecryptBody(in, units, form, out, body, poll, progress)) return false;
    watch.ThrowIfChanged();
    return true;
}

}  // namespace kelmora
