#include "OutputNames.h"

#include <optional>
#include <system_error>

#include "files/FileIo.h"
#include "files/FileNames.h"

namespace kelmora {

namespace {

// True when `inner` is `outer` itself or lies below it, whole part for whole part.
bool SameOrBelow(const std::filesystem::path& inner, const std::filesystem::path& outer) {
    auto at = inner.begin();
    for (const std::filesystem::path& part : outer) {
        if (at == inner.end() || at->native() != part.native()) return false;
        ++at;
    }
    return true;
}

// True when `inner` or one of the folders above it is the folder `outer` by identity: the
// same folder under another spelling (other letter case on a volume that ignores case, a
// bind mount).
bool SameOrBelowByIdentity(const std::filesystem::path& inner, const std::filesystem::path& outer) {
    const std::optional<Folder> top = Folder::Open(outer);
    if (!top) return false;
    for (std::filesystem::path at = inner; !at.empty(); at = at.parent_path()) {
        const std::optional<Folder> folder = Folder::Open(at);
        if (folder && folder->Id() == top->Id()) return true;
        if (at == at.parent_path()) break;
    }
    return false;
}

}  // namespace

std::filesystem::path EncryptedFileName(std::filesystem::path stem,
                                        const std::filesystem::path& source, FileForm form,
                                        bool format) {
    if (form != FileForm::Binary) {
        stem += ".txt";
    } else if (format) {
        stem += kEncryptedExtension;
    } else if (!ExtensionOf(source).empty()) {
        stem += source.filename().extension();
    }
    return stem;
}

std::filesystem::path DecryptedBaseName(const std::filesystem::path& input, FileForm form) {
    return form == FileForm::Binary ? BaseNameOf(input) : NameLessLastCharacters(input, 4);
}

std::filesystem::path TreeEncryptedName(const std::filesystem::path& name, bool format) {
    std::filesystem::path outputName = name;
    if (format) outputName.replace_extension(kEncryptedExtension);
    return outputName;
}

std::filesystem::path TidyFolderPath(const std::filesystem::path& path) {
    // Absolute first: "." must name the folder it is, so that what lies beside it is beside.
    std::error_code ec;
    std::filesystem::path normal = std::filesystem::absolute(path, ec);
    if (ec) normal = path;
    normal = normal.lexically_normal();
    if (!normal.has_filename() && normal.has_relative_path()) normal = normal.parent_path();
    return normal;
}

bool OutputLiesInSource(const std::filesystem::path& outputParent,
                        const std::filesystem::path& source) {
    if (SameOrBelow(outputParent, source)) return true;
    std::error_code sourceError, parentError;
    const auto realSource = std::filesystem::weakly_canonical(source, sourceError);
    const auto realParent = std::filesystem::weakly_canonical(outputParent, parentError);
    if (!sourceError && !parentError &&
        SameOrBelow(TidyFolderPath(realParent), TidyFolderPath(realSource)))
        return true;
    return SameOrBelowByIdentity(TidyFolderPath(outputParent), TidyFolderPath(source));
}

}  // namespace kelmora
