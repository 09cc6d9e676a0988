#pragma once

#include <string_view>

namespace kelmora::cli {

// Asks the wipe question on the terminal, with the pass count; true only for a yes ("д",
// "да", "y", "yes" in any case). Without a terminal it says so and answers no.
bool AskWipeQuestion(std::u16string_view question, int passes);

// True for the answers that confirm a wipe.
bool ConfirmsWipe(std::string_view answer);

}  // namespace kelmora::cli
