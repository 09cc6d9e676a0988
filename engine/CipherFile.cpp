#include "CipherFile.h"

#include <string>
#include <utility>

#include "BlockStream.h"
#include "fileforms/FormHeader.h"

namespace kelmora {

bool WriteEncrypted(File& in, std::int64_t size, File& out, FileForm form, const KeyMaterial& key,
                    std::int32_t& keyIndex, int strength, const KeyCheck& check,
                    std::u16string_view extension, StopPoll& poll, FileProgress& progress) {
    const HeaderBlock header = BuildHeaderBlock(key, check, extension);
    const std::string formHeader = FormHeader(form, header, extension.size());
    out.WriteAll(formHeader.data(), formHeader.size());
    BodyTransform body(key, keyIndex, strength, size);
    return EncryptBody(in, size, out, form, body, poll, progress);
}

bool WriteDecrypted(File& in, std::int64_t length, FileForm form, File& out, const KeyMaterial& key,
                    std::int32_t& keyIndex, int strength, StopPoll& poll, FileProgress& progress) {
    const std::int64_t dataStart = HeaderLength(form);
    const std::int64_t units = length - dataStart;
    in.Seek(dataStart);
    CipherRun run = MakeCipherRun(strength);
    const std::int64_t chunk = std::int64_t{kDataBlockSize} * UnitsPerByte(form);
    if (units < chunk) run.PassCount = ShortBodyPassCount(form, units);
    BodyTransform body(key, keyIndex, std::move(run));
    return DecryptBody(in, units, form, out, body, poll, progress);
}

}  // namespace kelmora
