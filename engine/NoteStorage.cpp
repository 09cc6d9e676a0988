/*
 * Saves notes as encrypted files, opens them again, and keeps the path of the last one in a small
 * file. A save writes the header, then turns the text into bytes, transforms them and writes them
 * one block at a time; replacing a note and storing the last path both go through a temporary file
 * and a rename. To open a note, NoteReader loads the header, Check must answer Note, and ReadText
 * then takes the body from where the header ended, once, because it closes the file. The caller's
 * key index is passed by reference to the body transform in both directions.
 */
#include "NoteStorage.h"

#include <algorithm>
#include <cassert>
#include <cerrno>
#include <random>
#include <system_error>

#include "cipher/CipherTransform.h"
#include "fileforms/FormHeader.h"
#include "fileforms/HeaderBlock.h"
#include "files/FileNames.h"
#include "files/FileSystem.h"
#include "files/TextEncoding.h"

namespace kelmora {

namespace {

constexpr int kNoteHeaderLength = HeaderLength(FileForm::Binary);
// The extension length is the header's last byte: offset 32 of 33.
constexpr std::size_t kExtensionLengthAt = kNoteHeaderLength - 1;

using BlockBuffer = std::array<std::uint8_t, kDataBlockSize>;

// Overwrites bytes that held note text, in a way the compiler may not leave out.
void Scrub(std::uint8_t* data, std::size_t n) {
    // Writes through a volatile pointer count as observable, so they stay even though nobody reads
    // the zeros.
    volatile std::uint8_t* p = data;
    for (std::size_t i = 0; i < n; ++i) p[i] = 0;
}

// A work buffer that is zero whenever it is given back.
struct ScrubbedBuffer {
    BlockBuffer bytes{};
    // Runs on exceptions too, so a failed read, write or callback leaves no text in the buffer.
    ~ScrubbedBuffer() { Scrub(bytes.data(), bytes.size()); }
};

// Writes header and body at the file's current position, which must be the start of a fresh file.
// It neither syncs nor closes; both callers do that afterwards.
void WriteNoteBody(File& file, std::u16string_view text, const KeyMaterial& key,
                   std::int32_t& keyIndex, int strength, const BetweenChunks& betweenChunks) {
    const std::string header = NoteFileHeader(key, strength);
    file.WriteAll(header.data(), header.size());

    // The transform is told the whole body length in bytes before the first block, two for each
    // UTF-16 unit: 10 characters give 20.
    BodyTransform body(key, keyIndex, strength, static_cast<std::int64_t>(text.size()) * 2);
    ScrubbedBuffer buffer;
    for (std::size_t at = 0; at < text.size(); at += kNoteChunkChars) {
        const std::size_t chars = std::min(kNoteChunkChars, text.size() - at);
        for (std::size_t i = 0; i < chars; ++i) {
            // The low byte goes first whatever the machine's byte order: U+0416 becomes 16 04.
            buffer.bytes[2 * i] = static_cast<std::uint8_t>(text[at + i] & 0xFF);
            buffer.bytes[2 * i + 1] = static_cast<std::uint8_t>(text[at + i] >> 8);
        }
        const int bytes = static_cast<int>(chars * 2);
        body.Block(buffer.bytes.data(), bytes);
        file.WriteAll(buffer.bytes.data(), static_cast<std::size_t>(bytes));
        Scrub(buffer.bytes.data(), buffer.bytes.size());
        // Skipped after the last block, so a text of exactly 6144 characters makes no call and one
        // of 6145 makes one. An exception from the callback leaves through the caller, which
        // decides what becomes of the file.
        if (at + chars < text.size() && betweenChunks) betweenChunks();
    }
}

// Removes what a failed replacement left, if anything; a failure here would hide the first.
void RemoveTemporary(const std::filesystem::path& temporary) {
    // Empty when creating the temporary file itself failed, so there is nothing to remove.
    if (temporary.empty()) return;
    try {
        RemoveFile(temporary);
    } catch (const FileError&) {}
}

// A fresh, owner-only file with a name of its own in `folder`.
File CreateTemporaryBeside(const std::filesystem::path& folder) {
    static std::mt19937 names{std::random_device{}()};
    for (int attempt = 0;; ++attempt) {
        const std::string name = ".kelmora-" + std::to_string(names() & 0xFFFFFFFu) + ".tmp";
        try {
            return File::CreateNew(folder / name, /*ownerOnly=*/true);
        } catch (const FileError& error) {
            // Only a name already in use is tried again, with a new random number; any other
            // error, or the 101st collision in a row, goes to the caller.
            if (error.Error() != EEXIST || attempt >= 100) throw;
        }
    }
}

}  // namespace

// The strength enters the block through StrengthCounts, as it does in Check, so a note opens only
// with the strength it was saved with. The extension size, 3, is the length Check expects.
std::string NoteFileHeader(const KeyMaterial& key, int strength) {
    const HeaderBlock block = BuildHeaderBlock(key, kNoteExtension, StrengthCounts(strength));
    return FormHeader(FileForm::Binary, block, kNoteExtension.size());
}

void ReplaceFileAtomically(const std::filesystem::path& target,
                           const std::function<void(File&)>& write) {
    // A bare file name has no parent, so the current folder stands in. The temporary file has to
    // share the target's folder for the rename to stay within one file system.
    const std::filesystem::path folder =
        target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
    std::filesystem::path temporary;
    try {
        File file = CreateTemporaryBeside(folder);
        temporary = file.Path();
        write(file);
        // The content is forced out before the rename, so that the target's name never points at
        // data still waiting to be written.
        file.Sync();
        file.Close();
        ReplaceByRename(temporary, target);
    } catch (const FileError& error) {
        RemoveTemporary(temporary);
        // The operation and error code are kept, but the path becomes the target's: the temporary
        // name would mean nothing to the user.
        throw FileError(error.Op(), target, error.Error());
    } catch (...) {
        // Covers exceptions other than FileError, such as a callback abandoning the save; these
        // pass on unchanged.
        RemoveTemporary(temporary);
        throw;
    }
    // The new name reaches the medium with the folder that holds it.
    SyncFolder(folder);
}

void WriteNoteFile(const std::filesystem::path& target, NoteTarget how, std::u16string_view text,
                   const KeyMaterial& key, std::int32_t& keyIndex, int strength,
                   const BetweenChunks& betweenChunks) {
    assert(!text.empty());
    if (how == NoteTarget::ReplaceFile) {
        // A link is followed, so that the note it names is replaced rather than the link.
        std::filesystem::path real = target;
        std::error_code ec;
        if (std::filesystem::is_symlink(target, ec)) {
            // If the link cannot be resolved, for instance because its target is gone, real keeps
            // the link's own path and the rename replaces the link itself.
            std::filesystem::path resolved = std::filesystem::canonical(target, ec);
            if (!ec) real = std::move(resolved);
        }
        ReplaceFileAtomically(real, [&](File& file) {
            WriteNoteBody(file, text, key, keyIndex, strength, betweenChunks);
        });
        return;
    }
    File file = File::CreateNew(target);
    WriteNoteBody(file, text, key, keyIndex, strength, betweenChunks);
    file.Sync();
    file.Close();
}

bool NoteFileExists(const std::filesystem::path& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

NoteReader::NoteReader(const std::filesystem::path& path) : file_(File::OpenRead(path)) {
    length_ = file_.Size();
    // A shorter file leaves header_ all zeros; Check turns it away by length before looking at
    // those bytes.
    if (length_ >= kNoteHeaderLength) file_.ReadExact(header_.data(), header_.size());
}

// The tests run from cheap to dependent: length and extension length, marker, key check, and last
// the stored extension, which is only meaningful once the key is known to match.
NoteCheck NoteReader::Check(const KeyMaterial& key, int strength) const {
    // A file without a body is not a note: the transform never sees an empty body.
    if (length_ <= kNoteHeaderLength || header_[kExtensionLengthAt] != kNoteExtension.size()) {
        return NoteCheck::NotANote;
    }
    if (!HasMarker(FileForm::Binary, header_.data(), header_.size()))
        return NoteCheck::NotEncrypted;
    const StoredHeader stored =
        ReadHeaderBlock(key, DecodeHeaderBlock(FileForm::Binary, header_.data()));
    if (!KeyCheckMatches(key, stored.KeyCheck, StrengthCounts(strength)))
        return NoteCheck::WrongKey;
    // All seven stored characters, zeros included, after a dot: ".txt" must lead them.
    std::u16string extension = u".";
    for (std::size_t i = 0; i < kStoredExtensionUnits; ++i) {
        extension.push_back(static_cast<char16_t>(stored.ExtensionField[2 * i] |
                                                  stored.ExtensionField[2 * i + 1] << 8));
    }
    // A stored "TXT" becomes ".TXT" plus four zero units, and is lowered and cut to ".txt". The
    // comparison covers four units, so whatever follows them is ignored.
    if (AsciiLower(extension).substr(0, 4) != u".txt") return NoteCheck::NotText;
    return NoteCheck::Note;
}

std::u16string NoteReader::ReadText(const KeyMaterial& key, std::int32_t& keyIndex, int strength,
                                    const BetweenChunks& betweenChunks) {
    const std::int64_t bodyLength = length_ - kNoteHeaderLength;
    assert(bodyLength > 0);
    std::u16string text;
    // Reserved in full, so that growing never leaves a copy of the text in freed memory.
    text.reserve(static_cast<std::size_t>(bodyLength / 2));
    // Declared after text, so it is destroyed first and can still reach the characters when an
    // exception unwinds the function.
    struct ScrubUnlessDone {
        std::u16string& text;
        bool done = false;
        ~ScrubUnlessDone() {
            if (!done) {
                volatile char16_t* p = text.data();
                for (std::size_t i = 0; i < text.size(); ++i) p[i] = 0;
            }
        }
    } guard{text};

    BodyTransform body(key, keyIndex, strength, bodyLength);
    ScrubbedBuffer buffer;
    std::int64_t remaining = bodyLength;
    while (true) {
        const auto bytes =
            static_cast<std::size_t>(std::min<std::int64_t>(remaining, kDataBlockSize));
        file_.ReadExact(buffer.bytes.data(), bytes);
        body.Block(buffer.bytes.data(), static_cast<int>(bytes));
        // A block size is even, so a character never straddles two blocks; only the last block can
        // have an odd byte, which the i + 1 test skips.
        for (std::size_t i = 0; i + 1 < bytes; i += 2) {
            text.push_back(static_cast<char16_t>(buffer.bytes[i] | buffer.bytes[i + 1] << 8));
        }
        // Cleared before the callback, which may run other code or throw.
        Scrub(buffer.bytes.data(), buffer.bytes.size());
        remaining -= static_cast<std::int64_t>(bytes);
        if (remaining == 0) break;
        if (betweenChunks) betweenChunks();
    }
    file_.Close();
    // Set only after Close, so a failure there still wipes the text; without it the returned text
    // would be zeroed.
    guard.done = true;
    return text;
}

void WriteLastNoteFile(const std::filesystem::path& lastNoteFile,
                       const std::filesystem::path& note) {
    const std::string bytes = Utf16ToLittleEndianBytes(PathToUtf16(note));
    ReplaceFileAtomically(lastNoteFile,
                          [&](File& file) { file.WriteAll(bytes.data(), bytes.size()); });
}

std::optional<std::filesystem::path> ReadLastNoteFile(const std::filesystem::path& lastNoteFile) {
    const std::filesystem::path& path = lastNoteFile;
    if (!NoteFileExists(path)) return std::nullopt;
    File file = File::OpenRead(path);
    const std::int64_t length = file.Size();
    // Tested before anything is allocated. The limit is in bytes, so 2000 bytes, or 1000 UTF-16
    // units, are still read.
    if (length > kLastNoteFileLimit) return std::nullopt;
    std::string bytes(static_cast<std::size_t>(length), '\0');
    file.ReadExact(bytes.data(), bytes.size());
    file.Close();
    return Utf16ToPath(LittleEndianBytesToUtf16(bytes));
}

}  // namespace kelmora
