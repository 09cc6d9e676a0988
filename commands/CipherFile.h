#pragma once

#include <cstdint>
#include <string_view>

#include "FileIo.h"
#include "StopPoll.h"
#include "cipher/KeyMaterial.h"
#include "fileforms/FileForm.h"

namespace kelmora {

// The one way an encrypted file is made, by the file and the folder commands alike: the
// form's header with the key check and the extension field, then the body of `size`
// plain bytes of `in` (size >= 1), the key walk started afresh. False when stopped.
bool WriteEncrypted(TFile& in, std::int64_t size, TFile& out, TFileForm form,
                    const TKeyMaterial& key, std::int32_t& keyIndex, int strength,
                    std::u16string_view extension, TStopPoll& poll, TProgress& progress);

// The one way an encrypted file of `length` bytes is decrypted, once its header has passed
// the key check: the body after the header, cut as the writer cut it. False when stopped.
bool WriteDecrypted(TFile& in, std::int64_t length, TFileForm form, TFile& out,
                    const TKeyMaterial& key, std::int32_t& keyIndex, int strength, TStopPoll& poll,
                    TProgress& progress);

}  // namespace kelmora
