#include "RestoredName.h"

#include "fileforms/FormHeader.h"
#include "files/FileNames.h"

namespace kelmora {

std::u16string RestoredSuffix(const StoredHeader& header, FileForm form, std::uint8_t lengthUnit,
                              const std::filesystem::path& input) {
    std::u16string extension =
        StoredExtension(header.ExtensionField, ExtensionLengthFromUnit(form, lengthUnit));
    if (form == FileForm::Binary && lengthUnit > kStoredExtensionUnits) {
        const std::u16string own = ExtensionOf(input);
        if (own.size() == lengthUnit && own.starts_with(extension)) extension = own;
    }
    // A stored extension comes from outside the program: one that could leave the folder is not
    // used.
    if (extension.empty() || !IsSafeStoredExtension(extension)) return {};
    return u"." + extension;
}

}  // namespace kelmora
