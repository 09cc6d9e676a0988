#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "FileForm.h"
#include "cipher/CipherTransform.h"
#include "cipher/KeyMaterial.h"

namespace kelmora {

using KeyCheckBytes = std::array<std::uint8_t, kKeyCheckSize>;
using HeaderBlock = std::array<std::uint8_t, kHeaderBlockSize>;
using ExtensionFieldBytes = std::array<std::uint8_t, kExtensionFieldSize>;

// The key-check transform: the check value becomes the stored key-check block, and the
// stored block becomes the check value again under the writer's key and strength.
KeyCheckBytes KeyCheckBlock(const KeyMaterial& key, const KeyCheckBytes& block, PassCounts counts);

// True when a stored key-check block fits this key and strength.
bool KeyCheckMatches(const KeyMaterial& key, const KeyCheckBytes& stored, PassCounts counts);

// The first 7 code units of an extension as UTF-16LE, zero-filled to 14 bytes.
ExtensionFieldBytes ExtensionField(std::u16string_view extension);

// The key-check block that a key and strength store, made once for a run of many files (with
// a long key its walk costs more than a small file's transform). The key-check transform
// only flips bits, so a stored block fits the key and strength exactly when it equals this.
class KeyCheck {
  public:
    KeyCheck(const KeyMaterial& key, PassCounts counts);
    const KeyCheckBytes& Stored() const { return stored_; }
    bool Fits(const KeyCheckBytes& stored) const { return stored == stored_; }

  private:
    KeyCheckBytes stored_;
};

// Key-check block, reversed extension field, whitened.
HeaderBlock BuildHeaderBlock(const KeyMaterial& key, const KeyCheck& check,
                             std::u16string_view extension);
HeaderBlock BuildHeaderBlock(const KeyMaterial& key, std::u16string_view extension,
                             PassCounts counts);

struct StoredHeader {
    KeyCheckBytes KeyCheck;
    ExtensionFieldBytes ExtensionField;  // forward order
};

// Undoes the whitening and the reversal of a header block read from a file.
StoredHeader ReadHeaderBlock(const KeyMaterial& key, const HeaderBlock& block);

// The extension that a file restores: the first `length` code units of the stored field,
// never more than the 7 it holds.
std::u16string StoredExtension(const ExtensionFieldBytes& field, int length);

// A stored extension comes from outside: it may become part of an output name only when it
// cannot lead out of the output folder.
bool IsSafeStoredExtension(std::u16string_view extension);

}  // namespace kelmora
