#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "FileForm.h"
#include "HeaderBlock.h"

namespace kelmora {

// The unit at the end of a form's header that holds the extension length. The binary form
// keeps the true length (up to 255); the letter and digit forms can say 1 to 7 only and
// write a zero byte for any other length, so such a file restores no extension.
char ExtensionLengthUnit(FileForm form, std::size_t extensionLength);

// The extension length that a file's length unit states (readers never take more than the
// 7 stored code units of it).
int ExtensionLengthFromUnit(FileForm form, unsigned char unit);

// Everything in front of the body: the header block (encoded for the text and digit forms),
// the marker and the length unit. HeaderLength(form) bytes.
std::string FormHeader(FileForm form, const HeaderBlock& block, std::size_t extensionLength);

// True when the first `available` bytes of a file hold the form's marker at its place.
bool HasMarker(FileForm form, const std::uint8_t* start, std::size_t available);

// The header block as it stands in the first MarkerOffset(form) bytes, decoded.
HeaderBlock DecodeHeaderBlock(FileForm form, const std::uint8_t* start);

// Body bytes of a file of `fileLength` bytes in this form: the whole groups of units after
// the header (0 when the file is no longer than its header).
std::int64_t BodyBytes(FileForm form, std::int64_t fileLength);

}  // namespace kelmora
