#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "cipher/KeyMaterial.h"
#include "fileforms/FileForm.h"
#include "files/FileIo.h"

namespace kelmora {

// The notepad's files. A note file is an encrypted file of the binary form whose stored
// extension is "txt" (length byte 3) and whose body is the note's text as UTF-16LE code
// units with CR LF line breaks, no byte-order mark. A note moves between memory and disk one
// data block (6144 characters) at a time; between two blocks the window lets events through.
// The plain text never reaches the disk.

inline constexpr std::size_t kNoteChunkChars = kDataBlockSize / 2;
inline constexpr std::u16string_view kNoteExtension = u"txt";
// The last-note file is read only up to this size; a longer one is ignored.
inline constexpr std::int64_t kLastNoteFileLimit = 2000;

// Called after every full block of a save or an open, before the next one; may throw to
// abandon the operation.
using BetweenChunks = std::function<void()>;

// The 33 bytes in front of a note's body for this key and strength.
std::string NoteFileHeader(const KeyMaterial& key, int strength);

enum class NoteTarget {
    NewFile,      // created exclusively: an existing name is an error, nothing is overwritten
    ReplaceFile,  // replaces an existing note as a whole, or creates it
};

// Writes a note file of `text` (not empty). Throws FileError with the target's path; a
// failed replace leaves the old note whole.
void WriteNoteFile(const std::filesystem::path& target, NoteTarget how, std::u16string_view text,
                   const KeyMaterial& key, std::int32_t& keyIndex, int strength,
                   const BetweenChunks& betweenChunks);

// What a file's header says about it as a note for a key and strength.
enum class NoteCheck {
    Note,          // a note: its text can be read
    NotANote,      // empty, no longer than the header, or an extension length other than 3
    NotEncrypted,  // no binary marker
    WrongKey,      // another key text or another strength than at saving
    NotText,       // a recorded extension other than "txt" (in any case)
};

// An existing regular file (a link to one counts): the only thing the notepad opens.
bool NoteFileExists(const std::filesystem::path& path);

// A note file opened for reading, its length and header read.
class NoteReader {
  public:
    explicit NoteReader(const std::filesystem::path& path);

    NoteCheck Check(const KeyMaterial& key, int strength) const;
    // The text of a file that Check() accepted: the body decrypted block by block, two bytes
    // to a character; an odd last byte is dropped.
    std::u16string ReadText(const KeyMaterial& key, std::int32_t& keyIndex, int strength,
                            const BetweenChunks& betweenChunks);

  private:
    File file_;
    std::int64_t length_ = 0;
    std::array<std::uint8_t, HeaderLength(FileForm::Binary)> header_{};
};

// The last-note file (LastNoteFilePath in texts/): the path of the note saved last, as
// UTF-16LE code units without byte-order mark or terminator.
void WriteLastNoteFile(const std::filesystem::path& lastNoteFile,
                       const std::filesystem::path& note);
// The path it holds (possibly empty); nothing when there is no such regular file or it is
// longer than kLastNoteFileLimit.
std::optional<std::filesystem::path> ReadLastNoteFile(const std::filesystem::path& lastNoteFile);

// Replaces `target` as a whole with what `write` puts into a fresh file: a temporary file
// beside it (owner-only), forced to the medium, closed, renamed over the target, and the
// folder forced to the medium. On any failure the temporary file is removed, the target is
// left as it was and FileError is thrown with the target's path.
void ReplaceFileAtomically(const std::filesystem::path& target,
                           const std::function<void(File&)>& write);

}  // namespace kelmora
