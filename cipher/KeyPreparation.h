#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "KeyMaterial.h"

namespace kelmora {

// Turns a key text (UTF-16 code units, as the key box gives them) into key material.
// Blanks, carriage returns and line feeds are not part of the key. Returns nothing when
// the text holds no usable character.
// `stopRequested`, asked between the rounds of the long mixing step, ends the preparation
// early with nothing (a key of many megabytes takes seconds).
std::optional<KeyMaterial> PrepareKeyMaterial(std::u16string_view keyText,
                                              const std::function<bool()>& stopRequested = {});

namespace detail {
// The stretching, padding to whole groups of 113 and group reordering, on a key text
// already stripped of blanks and line breaks; open for tests of those rules.
std::u16string StretchAndGroup(std::u16string_view stripped);
}  // namespace detail

}  // namespace kelmora
