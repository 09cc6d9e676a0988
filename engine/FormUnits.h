#pragma once

#include <cstddef>
#include <cstdint>

#include "fileforms/DigitEncoding.h"
#include "fileforms/FileForm.h"
#include "fileforms/LetterEncoding.h"

namespace kelmora {

// Writes n transformed bytes as the letter or digit form's units into `units`
// (n * UnitsPerByte(form) of them). The binary form writes its bytes as they are and never
// asks.
void EncodeUnits(FileForm form, const std::uint8_t* bytes, std::size_t n, std::uint8_t* units);

// Turns a chunk of a form's units into bytes; letter and digit decoders keep their place
// from one chunk to the next.
class UnitDecoder {
  public:
    explicit UnitDecoder(FileForm form) : form_(form) {}
    // The bytes decoded, at most `capacity`. The binary form copies (nothing when in place).
    std::size_t Decode(const std::uint8_t* units, std::size_t n, std::uint8_t* bytes,
                       std::size_t capacity);

  private:
    FileForm form_;
    LetterDecoder letters_;
    DigitDecoder digits_;
};

}  // namespace kelmora
