#pragma once

#include <cstdint>
#include <string_view>

#include "StopPoll.h"
#include "cipher/KeyMaterial.h"
#include "fileforms/FileForm.h"
#include "fileforms/HeaderBlock.h"
#include "files/FileIo.h"

namespace kelmora {

// The one way an encrypted file is made, by the file and the folder commands alike: the
// form's header with the key check and the extension field, then the body of `size`
// plain bytes of `in` (size >= 1), the key walk started afresh. `check` is the key check
// of `key` and `strength`, made once per run. False when stopped.
bool WriteEncrypted(File& in, std::int64_t size, File& out, FileForm form, const KeyMaterial& key,
                    std::int32_t& keyIndex, int strength, const KeyCheck& check,
                    std::u16string_view extension, StopPoll& poll, FileProgress& progress);

// The one way an encrypted file of `length` bytes is decrypted, once its header has passed
// the key check: the body after the header, cut as the writer cut it. False when stopped.
bool WriteDecrypted(File& in, std::int64_t length, FileForm form, File& out, const KeyMaterial& key,
                    std::int32_t& keyIndex, int strength, StopPoll& poll, FileProgress& progress);

}  // namespace kelmora
