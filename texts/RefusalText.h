#pragma once

#include <string>

#include "engine/Outcome.h"

namespace kelmora {

// The sentence of a refusal, and on a line of its own what it refuses where it names
// something, in the window's words (its options are check boxes: "Текст",
// "Цифра"). The command line's own words for a refusal are CliRefusalText (CliTexts.h).
std::u16string RefusalText(const Refusal& refusal);

}  // namespace kelmora
