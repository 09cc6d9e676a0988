#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "FileForm.h"
#include "cipher/CipherTransform.h"
#include "cipher/KeyMaterial.h"

namespace kelmora {

using TKeyCheck = std::array<std::uint8_t, kKeyCheckSize>;
using THeaderBlock = std::array<std::uint8_t, kHeaderBlockSize>;
using TExtensionField = std::array<std::uint8_t, kExtensionFieldSize>;

// The key-check transform: the check value becomes the stored key-check block, and the
// stored block becomes the check value again under the writer's key and strength.
TKeyCheck KeyCheckBlock(const TKeyMaterial& key, const TKeyCheck& block, TStrengthCounts counts);

// True when a stored key-check block fits this key and strength.
bool KeyCheckMatches(const TKeyMaterial& key, const TKeyCheck& stored, TStrengthCounts counts);

// The first 7 code units of an extension as UTF-16LE, zero-filled to 14 bytes.
TExtensionField ExtensionField(std::u16string_view extension);

// Key-check block, reversed extension field, whitened.
THeaderBlock BuildHeaderBlock(const TKeyMaterial& key, std::u16string_view extension,
                              TStrengthCounts counts);

struct TStoredHeader {
    TKeyCheck KeyCheck;
    TExtensionField ExtensionField;  // forward order
};

// Undoes the whitening and the reversal of a header block read from a file.
TStoredHeader ReadHeaderBlock(const TKeyMaterial& key, const THeaderBlock& block);

// The extension that a file restores: the first `length` code units of the stored field,
// never more than the 7 it holds.
std::u16string StoredExtension(const TExtensionField& field, int length);

// A stored extension comes from outside: it may become part of an output name only when it
// cannot lead out of the output folder.
bool IsSafeStoredExtension(std::u16string_view extension);

}  // namespace kelmora
