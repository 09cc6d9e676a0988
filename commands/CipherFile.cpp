/*
 * Puts the form's header and the ciphered body together in one file, and takes the body back out
 * by skipping the header. Both directions set up the transform here and leave the block loop to
 * EncryptBody and DecryptBody; a stop leaves the output partly written.
 */
#include "CipherFile.h"

#include <string>
#include <utility>

#include "BlockStream.h"
#include "fileforms/FormHeader.h"

namespace kelmora {

bool WriteEncrypted(TFile& in, std::int64_t size, TFile& out, TFileForm form,
                    const TKeyMaterial& key, std::int32_t& keyIndex, int strength,
                    std::u16string_view extension, TStopPoll& poll, TProgress& progress) {
    const THeaderBlock header = BuildHeaderBlock(key, extension, StrengthCounts(strength));
    const std::string formHeader = FormHeader(form, header, extension.size());
    out.WriteAll(formHeader.data(), formHeader.size());
    TBodyTransform body(key, keyIndex, strength, size);
    return EncryptBody(in, size, out, form, body, poll, progress);
}

bool WriteDecrypted(TFile& in, std::int64_t length, TFileForm form, TFile& out,
                    const TKeyMaterial& key, std::int32_t& keyIndex, int strength, TStopPoll& poll,
                    TProgress& progress) {
    const std::int64_t dataStart = HeaderLength(form);
    const std::int64_t units = length - dataStart;
    in.Seek(dataStart);
    TCipherRun run = MakeCipherRun(strength);
    const std::int64_t chunk = std::int64_t{kDataBlockSize} * UnitsPerByte(form);
    // Only a body under one chunk gets its pass count from its length: 5000 binary units give
    // 61440 / 5000 = 12. Longer ones keep the count from MakeCipherRun.
    if (units < chunk) run.PassCount = ShortBodyPassCount(form, units);
    TBodyTransform body(key, keyIndex, std::move(run));
    return DecryptBody(in, units, form, out, body, poll, progress);
}

}  // namespace kelmora
