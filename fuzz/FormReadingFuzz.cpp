// A file from outside, read as each encrypted form: recognition, the header block and its
// stored extension, and the decryption of the body with a given key.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "FuzzKey.h"
#include "fileforms/FormHeader.h"
#include "fileforms/HeaderBlock.h"
#include "support/EncryptedImage.h"

using namespace kelmora;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // An input of exactly 1 MiB is still read; only longer ones are passed over.
    if (size > (1u << 20)) return 0;
    const KeyMaterial& key = fuzzing::FuzzKey();
    for (FileForm form : {FileForm::Binary, FileForm::Text, FileForm::Digits}) {
        // The size test must come before the block is decoded, since data[HeaderLength(form) - 1]
        // below reads the header's last unit and a marker alone does not prove that it is there.
        if (HasMarker(form, data, size) && size >= static_cast<std::size_t>(HeaderLength(form))) {
            const StoredHeader header = ReadHeaderBlock(key, DecodeHeaderBlock(form, data));
            const int length = ExtensionLengthFromUnit(form, data[HeaderLength(form) - 1]);
            const std::u16string extension = StoredExtension(header.ExtensionField, length);
            if (extension.size() > kStoredExtensionUnits) std::abort();
            // Any extension may be stored, but one accepted as safe must not lead to another
            // folder when it becomes part of a file name.
            if (IsSafeStoredExtension(extension) &&
                (extension.find(u'/') != std::u16string::npos || extension == u".."))
                std::abort();
        }
        // Runs for inputs without a marker too, so DecryptImage has to cope with any bytes by
        // itself.
        for (int strength : {0, 5}) {
            std::int32_t keyIndex = 0;
            const DecryptedImage image =
                DecryptImage(key, keyIndex, strength, form,
                             std::string_view(reinterpret_cast<const char*>(data), size));
            // Only a decrypted image is held to the exact length BodyBytes gives for the whole
            // file; other outcomes pass.
            if (image.Status == ImageStatus::Decrypted &&
                image.Body.size() !=
                    static_cast<std::size_t>(BodyBytes(form, static_cast<std::int64_t>(size))))
                std::abort();
        }
    }
    return 0;
}
